// Position and rotation shakes: they move, they come back, they repeat with a seed.
#include "platform/tween/shake.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/base/errors.h"
#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "platform/engine/transform.h"

namespace {

using engine::Vector3;

class ShakeTest : public ::testing::Test {
protected:
    // 1/64 is exact in binary, so 64 frames add up to exactly one second with no rounding drift.
    static constexpr double kFrame = 1.0 / 64;
    engine::Player player;
    // Members are built in declaration order, so the player already exists when this object is
    // created.
    engine::Transform* t = engine::GameObject::Create("Camera")->transform();
    ShakeTest() {
        // The start is away from the origin and unrotated state, so a shake that ended at zero
        // would not pass for one that came home.
        t->set_localPosition({1, 2, -10});
        t->set_localRotation(engine::Quaternion::Euler(10, 20, 0));
    }
    // Local positions seen after each frame.
    std::vector<Vector3> Run(int frames) {
        std::vector<Vector3> seen;
        for (int i = 0; i < frames; ++i) {
            player.Frame(kFrame);
            seen.push_back(t->localPosition());
        }
        return seen;
    }
};

TEST_F(ShakeTest, PositionMovesWithinStrengthAndEndsExactlyHome) {
    tween::ShakeSettings s;
    s.strength = {0.5f, 0.5f, 0.5f};
    s.seed = 7;
    tween::ShakePosition(t, s);
    // Runs six frames past the end, which also shows that the finished shake is no longer active.
    std::vector<Vector3> seen = Run(70);
    float furthest = 0;
    for (const Vector3& p : seen) {
        const Vector3 d = p - Vector3{1, 2, -10};
        // Strength limits each axis separately, so the full offset may be longer than 0.5. The
        // small allowance covers float rounding in the subtraction.
        EXPECT_LE(std::abs(d.x), 0.5f + 1e-5f);
        EXPECT_LE(std::abs(d.y), 0.5f + 1e-5f);
        EXPECT_LE(std::abs(d.z), 0.5f + 1e-5f);
        furthest = std::max(furthest, d.magnitude());
    }
    // Without this a shake that never moved would pass the limits above.
    EXPECT_GT(furthest, 0.2f);
    // 64 frames of 1/64 s: home at the last step, exactly.
    EXPECT_EQ(seen[63].x, 1);
    EXPECT_EQ(seen[63].y, 2);
    EXPECT_EQ(seen[63].z, -10);
    EXPECT_EQ(tween::ActiveCount(), 0u);
}

TEST_F(ShakeTest, RotationComesBackToItsStart) {
    const engine::Quaternion start = t->localRotation();
    tween::ShakeSettings s;
    s.strength = {30, 30, 30};
    tween::ShakeRotation(t, s);
    player.Frame(kFrame);
    player.Frame(kFrame);
    EXPECT_FALSE(t->localRotation() == start);
    // Together with the two frames above this makes 66, just past the 64 that the shake lasts.
    for (int i = 0; i < 64; ++i) player.Frame(kFrame);
    const engine::Quaternion end = t->localRotation();
    EXPECT_EQ(end.x, start.x);
    EXPECT_EQ(end.y, start.y);
    EXPECT_EQ(end.z, start.z);
    EXPECT_EQ(end.w, start.w);
}

TEST(ShakePath, SeedRepeatsAndSettingsShapeThePath) {
    tween::ShakeSettings s;
    s.seed = 3;
    tween::ShakePath a(s), b(s);
    s.seed = 4;
    tween::ShakePath c(s);
    EXPECT_EQ(a.pointCount(), 10u);  // vibrato 10 over 1 s
    bool differs = false;
    // Repeated addition of 0.05f is not exact and may miss 1, so both ends of the path are checked
    // separately below.
    for (float p = 0; p <= 1; p += 0.05f) {
        EXPECT_TRUE(a.At(p) == b.At(p)) << p;
        differs |= !(a.At(p) == c.At(p));
    }
    EXPECT_TRUE(differs);
    EXPECT_TRUE(a.At(0) == Vector3{});
    EXPECT_TRUE(a.At(1) == Vector3{});

    struct Case {
        const char* what;
        float duration;
        int vibrato;
        size_t points;
    };
    // The count is vibrato times duration: 20 * 0.5 gives 10. A short shake still gets one point,
    // since 10 * 0.04 is only 0.4, but a zero or negative input gives none.
    for (Case k : {Case{"no vibrato", 1, 0, 0}, Case{"no time", 0, 10, 0}, Case{"short", 0.04f, 10, 1},
                   Case{"half a second", 0.5f, 20, 10}, Case{"negative vibrato", 1, -5, 0}}) {
        SCOPED_TRACE(k.what);
        tween::ShakeSettings ks;
        ks.duration = k.duration;
        ks.vibrato = k.vibrato;
        EXPECT_EQ(tween::ShakePath(ks).pointCount(), k.points);
    }

    // Fading out: the last point is nearer than the first.
    tween::ShakeSettings f;
    f.randomness = 0;
    tween::ShakePath fade(f);
    // Ten points between a rest at each end split the path into 11 equal parts, so point k lies at
    // k/11. The second swing has 0.9 of the first one's strength in the opposite direction; scaled
    // by 1/0.9 and added to the first, it cancels to zero.
    const float step = 1.0f / 11;
    EXPECT_LT(fade.At(10 * step).magnitude(), fade.At(step).magnitude());
    // Without randomness it swings straight back and forth.
    EXPECT_NEAR((fade.At(step) + fade.At(2 * step) * (1.0f / 0.9f)).magnitude(), 0, 1e-4f);
}

TEST_F(ShakeTest, BadArgumentsAreRefusedAndADestroyedTargetStopsTheShake) {
    tween::ShakeSettings s;
    EXPECT_THROW(tween::ShakePosition(nullptr, s), base::ArgumentNullException);
    s.strength = {std::numeric_limits<float>::infinity(), 0, 0};
    EXPECT_THROW(tween::ShakePosition(t, s), base::ArgumentException);
    s.strength = {1, 1, 1};
    s.duration = std::numeric_limits<float>::quiet_NaN();
    EXPECT_THROW(tween::ShakeRotation(t, s), base::ArgumentException);
    // A refused call must throw before it registers anything, so no half-made shake is left
    // running.
    EXPECT_EQ(tween::ActiveCount(), 0u);

    s.duration = 1;
    tween::ShakePosition(t, s);
    player.Frame(kFrame);
    // The transform goes with its object, so t must not be used after this line. The next frame
    // has to drop the shake without touching it.
    engine::DestroyImmediate(t->gameObject());
    player.Frame(kFrame);
    EXPECT_EQ(tween::ActiveCount(), 0u);
}

}  // namespace
