#pragma once
// Tweens: a value moved from its start to an end over a duration, advanced by
// the current player at frame step 8.
//
// Timing: a tween made during frame f takes its first step in frame f+1 (a
// tween made before the first frame steps in frame 1). Each step adds that
// frame's scaled dt (or unscaled dt with SetUpdate(true)); the start value is
// read from the getter at the first step past the delay. An on-complete
// callback may start the next leg: that tween steps from the next frame, so a
// chain of legs loses no time when the frames divide the legs.
//
// Loops: a tween plays `loops` times (-1: for ever); Restart starts each play
// from the start value, Yoyo plays every other one backwards. Time left over
// at the end of a play carries into the next. The completion callback runs
// once, after the last play (never for endless loops, unless completed by a
// kill). A tween of zero duration ends at its first step whatever its loops.
// Sequences play once (their loops are ignored).
//
// Lifetime: the player's tween list owns every running tween; the returned
// shared pointer is a handle (keeping it does not keep the tween running). A
// tween ends when it completes (unless automatic disposal is off), when it is
// killed, or when its target object is destroyed: then it stops without
// touching the target and without callbacks (also when a callback or setter
// destroys it in the middle of a step). When the player goes, its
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

enum class LoopType : int { Restart = 0, Yoyo = 1 };

class Sequence;

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;

    Tween& SetDelay(float seconds) { delay_ = seconds > 0 ? seconds : 0; return *this; }
    Tween& SetEase(Ease e) { ease_ = e; return *this; }
    // loops < 0: endless; 0 counts as 1.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart) {
        loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        loopType_ = type;
        return *this;
    }
    // true: unscaled time (ignores timeScale).
    Tween& SetUpdate(bool unscaled) { unscaled_ = unscaled; return *this; }
    // The tween stops, untouched, once this object is destroyed.
    Tween& SetTarget(engine::Object* target) { target_ = target; hasTarget_ = target != nullptr; return *this; }
    // Off: a completed tween stays in the list (a sequence can be extended).
    Tween& SetAutoKill(bool on) { autoKill_ = on; return *this; }
    Tween& OnUpdate(std::function<void()> fn) { onUpdate_ = std::move(fn); return *this; }
    Tween& OnComplete(std::function<void()> fn) { onComplete_ = std::move(fn); return *this; }

    // complete: jump to the end first (setter and completion callback run);
    // an endless loop ends at the end of the play in progress.
    void Kill(bool complete = false);
    // False once killed, finished (with automatic disposal) or once the target is gone.
    bool IsActive() const { return !killed_ && !TargetGone(); }
    bool IsComplete() const { return complete_; }
    float duration() const { return duration_; }
    float delay() const { return delay_; }
    int loops() const { return loops_; }
    // The target given to SetTarget (identity only; may be destroyed).
    const engine::Object* target() const { return hasTarget_ ? target_.raw() : nullptr; }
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
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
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
TweenPtr LocalMoveZ(engine::Transform* t, float end, float duration);
TweenPtr LocalMove(engine::Transform* t, engine::Vector3 end, float duration);
// Local scale.
TweenPtr Scale(engine::Transform* t, engine::Vector3 end, float duration);
TweenPtr Scale(engine::Transform* t, float end, float duration);
std::shared_ptr<Sequence> MakeSequence();

// Tweens in the current player's list (running, or finished and kept).
size_t ActiveCount();
// Kills every tween of the current player (complete: jump to the end).
void KillAll(bool complete = false);
// Kills the running tweens whose target is `target` (complete: each jumps to
// its end first; tweens their callbacks start live on). Returns how many.
int Kill(const engine::Object* target, bool complete = false);

}  // namespace tween
