/*
 * Precomputes a shake as a list of offsets and plays it through an ordinary float tween that runs
 * linearly from 0 to 1. The tween's getter stores the transform's place at the first step; its
 * setter then writes that place combined with the offset At gives for the current progress.
 * Working from the stored place, not the current one, keeps errors from piling up, and the zero
 * offset at progress 1 restores it.
 */
#include "platform/tween/shake.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>

#include "platform/base/errors.h"
#include "platform/engine/transform.h"

namespace tween {

namespace {

engine::Vector3 Cross(engine::Vector3 a, engine::Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

engine::Vector3 RandomUnit(std::mt19937& rng) {
    // Normal deviates give a direction uniform over the sphere.
    std::normal_distribution<float> n(0, 1);
    // Draws again when the vector is too short to give a reliable direction.
    for (;;) {
        engine::Vector3 v{n(rng), n(rng), n(rng)};
        const float m = v.magnitude();
        if (m > 1e-4f) return v / m;
    }
}

bool Finite(engine::Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A finite duration of zero or less passes: it gives an empty path and a tween that ends at its
// first step.
void Check(engine::Transform* t, const ShakeSettings& s) {
    if (!t) throw base::ArgumentNullException("target");
    if (!std::isfinite(s.duration)) throw base::ArgumentException("The shake duration must be a finite number.");
    if (!Finite(s.strength)) throw base::ArgumentException("The shake strength must be finite.");
}

}  // namespace

ShakePath::ShakePath(const ShakeSettings& s) {
    // Vibrato 10 over 1.5 s gives 15 points; vibrato 3 over 0.1 s rounds to 0 and is raised to 1
    // below.
    const double want = std::round(static_cast<double>(std::max(s.vibrato, 0)) * std::max(s.duration, 0.0f));
    // Kept to what a screen could show; a huge vibrato would only cost memory.
    const size_t count = s.vibrato > 0 && s.duration > 0 ? static_cast<size_t>(std::clamp(want, 1.0, 10000.0)) : 0;
    const float randomness = std::clamp(std::isfinite(s.randomness) ? s.randomness : 0.0f, 0.0f, 180.0f);
    std::mt19937 rng(s.seed);
    std::uniform_real_distribution<float> spread(0, randomness);
    engine::Vector3 dir = RandomUnit(rng);
    points_.reserve(count);
    for (size_t k = 0; k < count; ++k) {
        if (k > 0) {
            // Back the other way, off by up to `randomness` degrees.
            const engine::Vector3 back = -dir;
            // The axis is perpendicular to back, so turn is the full angle between back and the
            // new direction. A random vector nearly parallel to back gives no usable axis, and the
            // plain reversal is kept.
            const engine::Vector3 axis = Cross(back, RandomUnit(rng));
            const float turn = spread(rng);
            dir = axis.sqrMagnitude() > 1e-8f ? engine::Quaternion::AngleAxis(turn, axis) * back : back;
            if (const float m = dir.magnitude(); m > 0) dir = dir / m;
        }
        // With 4 points the factors are 1, 0.75, 0.5 and 0.25.
        const float fade = s.fadeOut ? 1.0f - static_cast<float>(k) / static_cast<float>(count) : 1.0f;
        points_.push_back({dir.x * s.strength.x * fade, dir.y * s.strength.y * fade, dir.z * s.strength.z * fade});
    }
}

engine::Vector3 ShakePath::At(float progress) const {
    // The negated test also catches NaN.
    if (points_.empty() || !(progress > 0) || progress >= 1) return {};
    // Segments: start -> p0 -> ... -> p(n-1) -> back home.
    const float segments = static_cast<float>(points_.size() + 1);
    // With 3 points there are 4 segments: progress 0.375 gives x = 1.5, halfway from the first
    // point to the second.
    const float x = progress * segments;
    const size_t i = std::min(static_cast<size_t>(x), points_.size());
    const float f = x - static_cast<float>(i);
    const engine::Vector3 from = i == 0 ? engine::Vector3{} : points_[i - 1];
    const engine::Vector3 to = i < points_.size() ? points_[i] : engine::Vector3{};
    return from + (to - from) * f;
}

namespace {

// A linear 0..1 value tween whose setter places the transform; the getter
// runs at the first step, which is where the place is read.
template <class Read, class Write>
TweenPtr Shake(engine::Transform* t, const ShakeSettings& s, Read read, Write write) {
    // Runs before To, which puts the tween in the player's list, so a rejected call leaves nothing
    // behind.
    Check(t, s);
    using Place = decltype(read(*t));
    struct State {
        ShakePath path;
        Place home{};
    };
    // Shared because getter and setter are separate closures: the home one stores must be the one
    // the other reads.
    auto state = std::make_shared<State>(State{ShakePath(s), {}});
    engine::Ref<engine::Transform> ref(t);
    TweenPtr tw = To(
        [state, ref, read]() -> float {
            state->home = read(*ref);
            return 0.0f;
        },
        [state, ref, write](float p) { write(*ref, state->home, state->path.At(p)); }, 1.0f, s.duration);
    // The default ease is OutQuad, which would give the points unequal times.
    tw->SetEase(Ease::Linear);
    tw->SetTarget(t);
    return tw;
}

}  // namespace

TweenPtr ShakePosition(engine::Transform* t, const ShakeSettings& s) {
    return Shake(
        t, s, [](const engine::Transform& x) { return x.localPosition(); },
        [](engine::Transform& x, engine::Vector3 home, engine::Vector3 off) { x.set_localPosition(home + off); });
}

TweenPtr ShakeRotation(engine::Transform* t, const ShakeSettings& s) {
    return Shake(
        t, s, [](const engine::Transform& x) { return x.localRotation(); },
        [](engine::Transform& x, engine::Quaternion home, engine::Vector3 off) {
            // The return point is the zero offset: home itself, not a round trip through Euler angles.
            x.set_localRotation(off.sqrMagnitude() > 0 ? home * engine::Quaternion::Euler(off) : home);
        });
}

}  // namespace tween
