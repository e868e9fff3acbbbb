#pragma once
// Tweens: a value moved from its start to an end over a duration, advanced by
// the current player at frame step 8.
//
// Timing: a tween made during frame f takes its first step in frame f+1 (a
// tween made before the first frame steps in frame 1). Each step adds that
// frame's scaled dt (or unscaled dt with SetUpdate(true)); the start value is
// read from the getter at the first step past the delay.
//
// Lifetime: the player's tween list owns every running tween; the returned
// shared pointer is a handle (keeping it does not keep the tween running). A
// tween ends when it completes (unless automatic disposal is off), when it is
// killed, or when its target object is destroyed: then it stops without
// touching the target and without callbacks. When the player goes, its
// tweens and their callbacks go with it. Exceptions from callbacks and
// setters are logged as engine errors and end that tween.
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace engine {
class Transform;
}

namespace tween {

enum class Ease : int {
    Linear = 0,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// f(t) for t in 0..1 (back and elastic leave 0..1 on the way).
float Evaluate(Ease ease, float t);

class Sequence;

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;

    Tween& SetDelay(float seconds) { delay_ = seconds > 0 ? seconds : 0; return *this; }
    Tween& SetEase(Ease e) { ease_ = e; return *this; }
    // true: unscaled time (ignores timeScale).
    Tween& SetUpdate(bool unscaled) { unscaled_ = unscaled; return *this; }
    // The tween stops, untouched, once this object is destroyed.
    Tween& SetTarget(engine::Object* target) { target_ = target; hasTarget_ = target != nullptr; return *this; }
    // Off: a completed tween stays in the list (a sequence can be extended).
    Tween& SetAutoKill(bool on) { autoKill_ = on; return *this; }
    Tween& OnUpdate(std::function<void()> fn) { onUpdate_ = std::move(fn); return *this; }
    Tween& OnComplete(std::function<void()> fn) { onComplete_ = std::move(fn); return *this; }

    // complete: jump to the end first (setter and completion callback run).
    void Kill(bool complete = false);
    bool IsActive() const { return !killed_; }
    bool IsComplete() const { return complete_; }
    float duration() const { return duration_; }
    float delay() const { return delay_; }
    // Time since the first step, delay included.
    float Elapsed() const { return elapsed_; }

protected:
    explicit Tween(float duration) : duration_(duration > 0 ? duration : 0) {}
    // First step past the delay: read the start value.
    virtual void Begin() {}
    // Eased progress (usually 0..1).
    virtual void Apply(float eased) { (void)eased; }
    // Moves to `elapsed` seconds after the start (delay included).
    virtual void Goto(float elapsed);
    bool TargetGone() const { return hasTarget_ && !target_; }
    void Finish();

    float duration_;
    float delay_ = 0;
    float elapsed_ = 0;
    Ease ease_ = Ease::OutQuad;
    bool unscaled_ = false;
    bool autoKill_ = true;
    bool begun_ = false;
    bool complete_ = false;
    bool killed_ = false;
    bool inSequence_ = false;
    bool hasTarget_ = false;
    engine::Ref<engine::Object> target_;
    std::function<void()> onUpdate_;
    std::function<void()> onComplete_;
    long createdFrame_ = 0;

private:
    friend class Sequence;
    friend struct Runner;
    void Step(double dt);
};

using TweenPtr = std::shared_ptr<Tween>;

// Children run on the sequence's clock: Append puts one after everything so
// far, Join beside the last appended one, AppendInterval leaves a gap. A
// child belongs to one sequence and is taken out of the player's list.
class Sequence : public Tween {
public:
    Sequence& Append(const TweenPtr& t);
    Sequence& Join(const TweenPtr& t);
    Sequence& AppendInterval(float seconds);

protected:
    using Tween::Tween;
    void Goto(float elapsed) override;

private:
    friend std::shared_ptr<Sequence> MakeSequence();
    void Adopt(const TweenPtr& t, float at);
    struct Child {
        TweenPtr tween;
        float start;
    };
    std::vector<Child> children_;
    float lastStart_ = 0;
};

// A value through a getter and a setter.
TweenPtr To(std::function<float()> get, std::function<void(float)> set, float end, float duration);
TweenPtr To(std::function<int()> get, std::function<void(int)> set, int end, float duration);
TweenPtr To(std::function<engine::Vector2()> get, std::function<void(engine::Vector2)> set, engine::Vector2 end,
            float duration);
TweenPtr To(std::function<engine::Vector3()> get, std::function<void(engine::Vector3)> set, engine::Vector3 end,
            float duration);
// Local placement of a transform (its target).
TweenPtr LocalMoveX(engine::Transform* t, float end, float duration);
TweenPtr LocalMoveY(engine::Transform* t, float end, float duration);
TweenPtr LocalMove(engine::Transform* t, engine::Vector3 end, float duration);
std::shared_ptr<Sequence> MakeSequence();

// Tweens in the current player's list (running, or finished and kept).
size_t ActiveCount();
// Kills every tween of the current player (complete: jump to the end).
void KillAll(bool complete = false);

}  // namespace tween
