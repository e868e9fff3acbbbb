/*
 * Advances the current player's tweens once per frame. A factory adds its tween to the player's
 * Runner; Runner::Step passes the frame's time to Goto, which turns elapsed time into a play
 * number and an eased progress for Apply. A Sequence overrides Goto to drive its children from its
 * own clock, so they are taken out of the Runner's list. Ending a tween mostly means setting
 * killed_, and the list is swept afterwards, which lets callbacks kill and add tweens during a
 * step.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/player.h"
#include "platform/engine/transform.h"

namespace tween {

// ---------------------------------------------------------------- curves

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas of equal curvature that meet at height 1. The first rises from 0; the others dip
// to 0.75, 0.9375 and 0.984375 at their middles.
float BounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) { t -= 1.5f / 2.75f; return 7.5625f * t * t + 0.75f; }
    if (t < 2.5f / 2.75f) { t -= 2.25f / 2.75f; return 7.5625f * t * t + 0.9375f; }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
float InOut(float (*in)(float), float t) { return t < 0.5f ? in(t * 2) / 2 : 1 - in((1 - t) * 2) / 2; }
float Pow(float t, int n) { return std::pow(t, static_cast<float>(n)); }
float InQuadF(float t) { return t * t; }
float InCubicF(float t) { return t * t * t; }
float InQuartF(float t) { return Pow(t, 4); }
float InQuintF(float t) { return Pow(t, 5); }
float InSineF(float t) { return 1 - std::cos(t * kPi / 2); }
// The power alone would give about 0.001 at t = 0, so the start is returned as an exact 0.
float InExpoF(float t) { return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1)); }
float InCircF(float t) { return 1 - std::sqrt(std::max(0.0f, 1 - t * t)); }
// Dips below 0 before it rises: t = 0.5 gives about -0.088.
float InBackF(float t) { const float s = 1.70158f; return t * t * ((s + 1) * t - s); }
float InElasticF(float t) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    const float p = 0.3f, s = p / 4;
    t -= 1;
    return -(std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / p));
}
float InBounceF(float t) { return 1 - BounceOut(1 - t); }
float Out(float (*in)(float), float t) { return 1 - in(1 - t); }
}  // namespace

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    using F = float (*)(float);
    // The order must follow the families in Ease, since the index is computed from the enum value.
    static constexpr F kIn[] = {InQuadF, InCubicF, InQuartF, InQuintF, InSineF,
                                InExpoF, InCircF,  InBackF,  InElasticF, InBounceF};
    const int e = static_cast<int>(ease);
    if (e <= 0 || e > 30) return t;  // Linear (and anything unknown)
    // OutCubic is 5: (5 - 1) / 3 = 1 picks InCubicF, and the remainder 1 picks Out.
    const F in = kIn[(e - 1) / 3];
    switch ((e - 1) % 3) {
        case 0: return in(t);
        case 1: return Out(in, t);
        default: return InOut(in, t);
    }
}

// ---------------------------------------------------------------- the player's list

// One list per player. The step handler owns it, so it goes with the player;
// the weak pointer tells a new player from the old one.
struct Runner {
    std::vector<TweenPtr> tweens;
    static std::shared_ptr<Runner> Current();
    void Step();
    void Add(const TweenPtr& t) {
        // Step skips a tween whose stamp is not older than the current frame, so the first step
        // comes one frame after creation.
        t->createdFrame_ = engine::Player::Current().time().frameCount;
        tweens.push_back(t);
    }
    void Remove(Tween* t) {
        tweens.erase(std::remove_if(tweens.begin(), tweens.end(), [t](const TweenPtr& p) { return p.get() == t; }),
                     tweens.end());
    }
};

namespace {
struct Statics {
    std::weak_ptr<Runner> runner;
    engine::Player* player = nullptr;
};
Statics& S() {
    static Statics s;
    return s;
}
}  // namespace

std::shared_ptr<Runner> Runner::Current() {
    engine::Player& p = engine::Player::Current();
    Statics& s = S();
    // The runner must still be alive and belong to this very player; if another player has become
    // current, a new runner is made for it.
    if (auto r = s.runner.lock(); r && s.player == &p) return r;
    auto r = std::make_shared<Runner>();
    // The handler's copy of r is the lasting owner, as Statics holds only a weak pointer.
    p.AddStepHandler(engine::FrameStep::Tweens, [r] { r->Step(); });
    s.runner = r;
    s.player = &p;
    return r;
}

void Runner::Step() {
    engine::Player& p = engine::Player::Current();
    const long frame = p.time().frameCount;
    // A copy: callbacks may add and kill tweens while the list is walked.
    std::vector<TweenPtr> now = tweens;
    for (const TweenPtr& t : now) {
        // An earlier tween's callback may have killed this one during the same pass, and the copy
        // still holds it.
        if (t->killed_ || t->createdFrame_ >= frame) continue;
        if (t->TargetGone()) {
            t->killed_ = true;
            continue;
        }
        if (t->complete_) continue;  // kept with automatic disposal off
        // Becomes true only once Step has returned, so a step cut short by an exception ends the
        // tween.
        bool ok = false;
        engine::Player::Guard([&] {
            t->Step(t->unscaled_ ? p.time().unscaledDeltaTime : p.time().deltaTime);
            ok = true;
        });
        if (!ok) t->killed_ = true;
    }
    // Sweeps the live list, not the copy, so tweens added by callbacks during the pass stay.
    tweens.erase(std::remove_if(tweens.begin(), tweens.end(), [](const TweenPtr& t) { return t->killed_; }),
                 tweens.end());
}

// ---------------------------------------------------------------- Tween

void Tween::Step(double dt) { Goto(elapsed_ + static_cast<float>(dt)); }

// Takes an absolute time, not a delta, so that Step, Kill and a parent sequence can all place the
// tween with it. Begin runs once, before the first Apply, because Apply needs the start value.
void Tween::Goto(float elapsed) {
    if (killed_ || complete_) return;
    if (TargetGone()) {
        killed_ = true;
        return;
    }
    elapsed_ = elapsed;
    if (elapsed_ < delay_) return;
    if (!begun_) {
        begun_ = true;
        Begin();
    }
    float run = elapsed_ - delay_;
    if (loops_ < 0 && duration_ > 0 && run > 2 * duration_) {
        // Endless: drop whole there-and-back pairs so the clock keeps its precision.
        const float pair = 2 * duration_;
        // With duration 1, a run of 5.5 becomes 1.5: still the second play of a pair, so a yoyo
        // keeps its direction.
        run = std::fmod(run, pair);
        // A run of exactly 4 pairs down to 0, which would show the start of a play; 2 shows the
        // end of the one just finished.
        if (run == 0) run = pair;
        elapsed_ = delay_ + run;
    }
    // These defaults serve a zero duration: the end value is applied in one step, without dividing
    // by the duration.
    bool last = true;
    float t = 1;
    long play = 0;
    if (duration_ > 0) {
        // With duration 2 and 3 loops, a run of 3 gives plays = 1.5, so play is 1 (the second) and
        // t is 0.5.
        const double plays = static_cast<double>(run) / duration_;
        last = loops_ > 0 && plays >= loops_;
        if (last) {
            // The play number still matters at the end: a yoyo of 2 loops finishes on play 1,
            // backwards, and so on its start value.
            play = loops_ - 1;
        } else {
            // A play owns (start, end]: the exact end of a play shows its end value.
            play = plays <= 0 ? 0 : static_cast<long>(std::ceil(plays)) - 1;
            t = std::clamp(static_cast<float>(plays - static_cast<double>(play)), 0.0f, 1.0f);
        }
    }
    const bool backwards = loopType_ == LoopType::Yoyo && play % 2 == 1;
    Apply(backwards ? Evaluate(ease_, 1 - t) : Evaluate(ease_, t));
    if (onUpdate_) onUpdate_();
    // A setter or callback may have destroyed the target: no completion then.
    if (TargetGone()) {
        killed_ = true;
        return;
    }
    if (last) Finish();
}

void Tween::Finish() {
    // Set before the callback, so a Kill or Goto made from inside it cannot complete the tween a
    // second time.
    complete_ = true;
    elapsed_ = delay_ + duration_ * static_cast<float>(loops_ > 0 ? loops_ : 1);
    if (onComplete_) onComplete_();
    // A child is only marked complete; its sequence skips it from then on.
    if (autoKill_ && !inSequence_) killed_ = true;
}

void Tween::Kill(bool complete) {
    if (killed_) return;
    if (complete && !complete_ && !TargetGone()) {
        if (loops_ > 0 || duration_ <= 0) {
            // Landing on the total time makes Goto see the last play, which applies the end value
            // and runs the completion callback through Finish.
            Goto(delay_ + duration_ * static_cast<float>(loops_ > 0 ? loops_ : 1));
        } else {
            // Endless: to the end of the play in progress, then done.
            const float run = std::max(0.0f, elapsed_ - delay_);
            // With duration 2 and a run of 3, plays is 2 and the jump goes to 4 s past the delay.
            // A tween still at its start goes to the end of its first play.
            const float plays = run <= 0 ? 1 : std::ceil(run / duration_);
            Goto(delay_ + plays * duration_);
            // Goto does not finish an endless tween by itself, so it is done here.
            if (!killed_ && !complete_) Finish();
        }
    }
    killed_ = true;
}

// ---------------------------------------------------------------- Sequence

void Sequence::Adopt(const TweenPtr& t, float at) {
    if (!t || t.get() == this) return;
    // Runs on this sequence's clock from now on.
    if (auto r = S().runner.lock()) r->Remove(t.get());
    t->inSequence_ = true;
    children_.push_back({t, at});
    duration_ = std::max(duration_, at + t->delay() + t->duration());
    // Extending a finished sequence that was kept makes it run again.
    if (complete_ && at + t->delay() + t->duration() > elapsed_ - delay_) complete_ = false;
}

Sequence& Sequence::Append(const TweenPtr& t) {
    // Read before Adopt moves the end. After appending a 1 s tween and joining a 2 s one, both
    // start at 0 and the next Append starts at 2.
    const float at = duration_;
    lastStart_ = at;
    Adopt(t, at);
    return *this;
}

Sequence& Sequence::Join(const TweenPtr& t) {
    Adopt(t, lastStart_);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (seconds > 0) duration_ += seconds;
    // A Join after the gap starts where the gap ends, not beside the tween before it.
    lastStart_ = duration_;
    return *this;
}

void Sequence::Goto(float elapsed) {
    // Must precede Finish and its use of loops_ for the final elapsed time.
    loops_ = 1;  // a sequence plays once, whatever SetLoops asked
    if (killed_ || complete_) return;
    if (TargetGone()) {
        killed_ = true;
        return;
    }
    elapsed_ = elapsed;
    if (elapsed_ < delay_) return;
    begun_ = true;
    const float local = elapsed_ - delay_;
    // Walks by index and rereads the size, because an append from a callback can reallocate
    // children_.
    for (size_t i = 0; i < children_.size(); ++i) {
        TweenPtr c = children_[i].tween;  // callbacks may append
        // The time may lie past the child's end: with start 1, duration 1 and local 2.3 the child
        // gets 1.3 and finishes on its end value.
        if (local >= children_[i].start && c->IsActive() && !c->IsComplete()) c->Goto(local - children_[i].start);
    }
    if (onUpdate_) onUpdate_();
    // Compares with duration_ after the callbacks, so a tween appended by one of them keeps the
    // sequence going.
    if (local >= duration_) Finish();
}

// ---------------------------------------------------------------- factories

namespace {
// Integers are mixed in double, so the difference cannot overflow int, and rounded to nearest:
// from 0 to 5 at 0.5 gives 3. The factor may leave 0..1 with back and elastic eases.
template <class V>
V Mix(V a, V b, float f) {
    if constexpr (std::is_same_v<V, int>)
        return static_cast<int>(std::lround(static_cast<double>(a) + (static_cast<double>(b) - a) * f));
    else if constexpr (std::is_same_v<V, float>)
        return a + (b - a) * f;
    else
        return V(a) + (V(b) - V(a)) * f;
}

// Reads the start value once in Begin and mixes from it at each Apply, so changes made to the
// value elsewhere are overwritten, not built on.
template <class V>
class ValueTween : public Tween {
public:
    ValueTween(std::function<V()> get, std::function<void(V)> set, V end, float duration)
        : Tween(duration), get_(std::move(get)), set_(std::move(set)), end_(end) {}

protected:
    void Begin() override { start_ = get_ ? get_() : V{}; }
    void Apply(float f) override {
        if (set_) set_(Mix(start_, end_, f));
    }

private:
    std::function<V()> get_;
    std::function<void(V)> set_;
    V start_{};
    V end_;
};

// The tween is listed as soon as it is made, so it runs without a start call and even if the
// caller drops the handle.
template <class V>
TweenPtr Make(std::function<V()> get, std::function<void(V)> set, V end, float duration) {
    auto t = std::make_shared<ValueTween<V>>(std::move(get), std::move(set), end, duration);
    Runner::Current()->Add(t);
    return t;
}
}  // namespace

TweenPtr To(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
    return Make<float>(std::move(get), std::move(set), end, duration);
}
TweenPtr To(std::function<int()> get, std::function<void(int)> set, int end, float duration) {
    return Make<int>(std::move(get), std::move(set), end, duration);
}
TweenPtr To(std::function<engine::Vector2()> get, std::function<void(engine::Vector2)> set, engine::Vector2 end,
            float duration) {
    return Make<engine::Vector2>(std::move(get), std::move(set), end, duration);
}
TweenPtr To(std::function<engine::Vector3()> get, std::function<void(engine::Vector3)> set, engine::Vector3 end,
            float duration) {
    return Make<engine::Vector3>(std::move(get), std::move(set), end, duration);
}

namespace {
// The getter and setter go through a Ref: the tween checks the target before
// each step, and the Ref makes a late call a null error, never a stale read.
template <class V>
TweenPtr Local(engine::Transform* t, V end, float duration, V (*read)(const engine::Transform&),
               void (*write)(engine::Transform&, V)) {
    engine::Ref<engine::Transform> ref(t);
    TweenPtr tw = Make<V>([ref, read] { return read(*ref); }, [ref, write](V v) { write(*ref, v); }, end, duration);
    tw->SetTarget(t);
    return tw;
}
}  // namespace

// Writes back the current y and z, so tweens on different axes can run on one transform together;
// LocalMove writes all three.
TweenPtr LocalMoveX(engine::Transform* t, float end, float duration) {
    return Local<float>(
        t, end, duration, [](const engine::Transform& x) { return x.localPosition().x; },
        [](engine::Transform& x, float v) {
            auto p = x.localPosition();
            x.set_localPosition({v, p.y, p.z});
        });
}
TweenPtr LocalMoveY(engine::Transform* t, float end, float duration) {
    return Local<float>(
        t, end, duration, [](const engine::Transform& x) { return x.localPosition().y; },
        [](engine::Transform& x, float v) {
            auto p = x.localPosition();
            x.set_localPosition({p.x, v, p.z});
        });
}
TweenPtr LocalMoveZ(engine::Transform* t, float end, float duration) {
    return Local<float>(
        t, end, duration, [](const engine::Transform& x) { return x.localPosition().z; },
        [](engine::Transform& x, float v) {
            auto p = x.localPosition();
            x.set_localPosition({p.x, p.y, v});
        });
}
TweenPtr Scale(engine::Transform* t, engine::Vector3 end, float duration) {
    return Local<engine::Vector3>(
        t, end, duration, [](const engine::Transform& x) { return x.localScale(); },
        [](engine::Transform& x, engine::Vector3 v) { x.set_localScale(v); });
}
TweenPtr Scale(engine::Transform* t, float end, float duration) { return Scale(t, engine::Vector3{end, end, end}, duration); }
TweenPtr LocalMove(engine::Transform* t, engine::Vector3 end, float duration) {
    return Local<engine::Vector3>(
        t, end, duration, [](const engine::Transform& x) { return x.localPosition(); },
        [](engine::Transform& x, engine::Vector3 v) { x.set_localPosition(v); });
}

std::shared_ptr<Sequence> MakeSequence() {
    // The constructor is protected, so make_shared cannot reach it; this function is a friend.
    // With no delay, a sequence still empty at its first step finishes there.
    auto s = std::shared_ptr<Sequence>(new Sequence(0));
    Runner::Current()->Add(s);
    return s;
}

// A sequence counts as one, since its children are not in the list.
size_t ActiveCount() {
    auto r = Runner::Current();
    return static_cast<size_t>(std::count_if(r->tweens.begin(), r->tweens.end(), [](auto& t) { return t->IsActive(); }));
}

void KillAll(bool complete) {
    auto r = Runner::Current();
    // Completing may run callbacks that change the list, hence the copy. The clear below also
    // drops tweens those callbacks started.
    std::vector<TweenPtr> all = r->tweens;
    for (auto& t : all) t->Kill(complete);
    r->tweens.clear();
}

int Kill(const engine::Object* target, bool complete) {
    // Tweens without a target report null too, so a null argument would otherwise match them.
    if (!target) return 0;
    auto r = Runner::Current();
    // Collected first because a completing kill can run callbacks that alter the list during the
    // walk.
    std::vector<TweenPtr> mine;
    for (const TweenPtr& t : r->tweens)
        if (t->IsActive() && t->target() == target) mine.push_back(t);
    for (const TweenPtr& t : mine) t->Kill(complete);
    // Out of the list at once: a count or a new leg made right after sees them gone.
    r->tweens.erase(std::remove_if(r->tweens.begin(), r->tweens.end(), [](const TweenPtr& t) { return !t->IsActive(); }),
                    r->tweens.end());
    return static_cast<int>(mine.size());
}

}  // namespace tween
