#pragma once
// Shakes: a transform's local position or local rotation is moved about its
// place and brought back to it. They are ordinary tweens (timing, lifetime
// and target rules of tween.h hold): the place is read at the first step,
// and the last step puts the transform back on it exactly.
//
// The path: round(vibrato * duration) points (at least one when vibrato and
// duration are above 0), visited in equal times between the start and the
// return. Each point lies `strength` (per axis) away from the place in a
// direction that turns back from the previous one by 180 degrees less a
// random angle up to `randomness` (0..180); with fadeOut the distance falls
// linearly towards the end. The random numbers come from `seed` only, so a
// shake is repeatable.
#include <cstdint>
#include <vector>

#include "platform/engine/math.h"
#include "platform/tween/tween.h"

namespace engine {
class Transform;
}

namespace tween {

struct ShakeSettings {
    float duration = 1;
    engine::Vector3 strength{1, 1, 1};  // world units, or degrees for rotations
    int vibrato = 10;
    float randomness = 90;  // degrees, clamped to 0..180
    bool fadeOut = true;
    uint32_t seed = 0;
};

// base::ArgumentNullException for a null transform; base::ArgumentException
// for a duration or strength that is not finite.
TweenPtr ShakePosition(engine::Transform* t, const ShakeSettings& settings);
TweenPtr ShakeRotation(engine::Transform* t, const ShakeSettings& settings);

// The offsets of a shake at progress 0..1 (tests and the two above).
class ShakePath {
public:
    explicit ShakePath(const ShakeSettings& settings);
    engine::Vector3 At(float progress) const;
    size_t pointCount() const { return points_.size(); }

private:
    std::vector<engine::Vector3> points_;  // the start and the return (zero) excluded
};

}  // namespace tween
