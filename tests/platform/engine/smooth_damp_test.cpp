// Mathf.SmoothDamp: arrival without overshoot, the smallest smooth time, the
// speed cap, and steps of no time.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/math.h"
#include "platform/engine/player.h"

namespace {

using engine::Mathf::SmoothDamp;

TEST(SmoothDamp, ApproachesWithoutOvershootAndArrives) {
    struct Case {
        const char* name;
        float from, to, smoothTime;
    } cases[] = {
        {"up", 0, 10, 0.3f},
        {"down", 10, -4, 0.5f},
        {"already there", 3, 3, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float x = c.from, v = 0;
        float gap = std::fabs(c.to - c.from);
        for (int i = 0; i < 300; ++i) {
            x = SmoothDamp(x, c.to, v, c.smoothTime, engine::Mathf::Infinity, 1.0f / 60);
            const float now = std::fabs(c.to - x);
            EXPECT_LE(now, gap + 1e-6f);
            gap = now;
            // Never on the far side of the goal.
            EXPECT_GE((c.to - x) * (c.to - c.from), -1e-6f);
        }
        EXPECT_NEAR(x, c.to, 1e-3);
        EXPECT_TRUE(std::isfinite(v));
    }
}

TEST(SmoothDamp, TinySmoothTimeIsRaisedAndAZeroStepMovesNothing) {
    float v = 0;
    // 0 counts as 0.0001 s: one frame reaches the goal, with no NaN.
    float x = SmoothDamp(0, 5, v, 0, engine::Mathf::Infinity, 1.0f / 30);
    EXPECT_NEAR(x, 5, 1e-3);
    EXPECT_TRUE(std::isfinite(v));

    v = 2;
    EXPECT_EQ(SmoothDamp(1, 1, v, 0.3f, engine::Mathf::Infinity, 0), 1);
    EXPECT_EQ(v, 2);
    x = SmoothDamp(1, 1, v, 0.3f, engine::Mathf::Infinity, 0.02f);
    EXPECT_TRUE(std::isfinite(x));
    EXPECT_TRUE(std::isfinite(v));
}

TEST(SmoothDamp, MaxSpeedCapsTheChaseDistance) {
    float v = 0;
    // The target is pulled to within maxSpeed x smoothTime = 1 of the current value.
    const float capped = SmoothDamp(0, 100, v, 1, 1, 0.1f);
    float v2 = 0;
    const float near = SmoothDamp(0, 1, v2, 1, engine::Mathf::Infinity, 0.1f);
    EXPECT_FLOAT_EQ(capped, near);
}

TEST(SmoothDamp, DefaultStepIsTheFramesDeltaTime) {
    engine::Player player;
    player.Frame(0.1);
    float v = 0, v2 = 0;
    EXPECT_FLOAT_EQ(SmoothDamp(0, 10, v, 0.5f), SmoothDamp(0, 10, v2, 0.5f, engine::Mathf::Infinity, 0.1f));
}

}  // namespace
