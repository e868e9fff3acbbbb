// Movers and pulses on the tween list: legs and their timing, the delayed
// round movers, restarts of the selection pulse, and motions ending with
// their node.
#include "scene/movers.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "platform/engine/random.h"
#include "platform/engine/transform.h"
#include "platform/tween/tween.h"

namespace {

class MoversTest : public ::testing::Test {
protected:
    engine::Player player;
    engine::GameObject* go = engine::GameObject::Create("pet");
    engine::Transform* t = go->transform();

    // Runs n frames of `dt`, recording one coordinate after each.
    std::vector<float> Run(int n, float (*read)(const engine::Transform&), double dt = 0.25) {
        std::vector<float> out;
        for (int i = 0; i < n; ++i) {
            player.Frame(dt);
            out.push_back(read(*t));
        }
        return out;
    }
    static float X(const engine::Transform& t) { return t.localPosition().x; }
    static float Z(const engine::Transform& t) { return t.localPosition().z; }
    static float S(const engine::Transform& t) { return t.localScale().x; }
};

// Frame 1 runs Start; the first leg steps in frames 2 to 7 (six steps of 0.25 s).
TEST_F(MoversTest, PingPongMoversSwingOneAxisALegPerOneAndAHalfSeconds) {
    go->AddComponent<RLMoveSelf>();
    auto* other = engine::GameObject::Create("other");
    other->AddComponent<UpDownSelfMove>();
    struct Seen {
        std::vector<float> x, z, otherX, otherZ;
    } seen;
    for (int i = 0; i < 19; ++i) {
        player.Frame(0.25);
        seen.x.push_back(X(*t));
        seen.z.push_back(Z(*t));
        seen.otherX.push_back(X(*other->transform()));
        seen.otherZ.push_back(Z(*other->transform()));
    }
    struct Case {
        const char* name;
        const std::vector<float>& moving;
        const std::vector<float>& still;
    } cases[] = {{"RLMoveSelf on X", seen.x, seen.z}, {"UpDownSelfMove on Z", seen.otherZ, seen.otherX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& v = c.moving;
        EXPECT_FLOAT_EQ(v[0], 0);       // frame 1: Start only
        EXPECT_FLOAT_EQ(v[3], 18.75f);  // half-way in time, eased out
        EXPECT_FLOAT_EQ(v[6], 25);
        EXPECT_GT(v[7], 0);
        EXPECT_LT(v[7], 25);
        EXPECT_FLOAT_EQ(v[12], 0);
        EXPECT_FLOAT_EQ(v[18], 25);
        for (float w : c.still) EXPECT_FLOAT_EQ(w, 0);
    }
}

TEST_F(MoversTest, RoundMoverWaitsThenSwingsAroundItsStart) {
    t->set_localPosition({0, 0, 10});
    auto* m = go->AddComponent<RoundMoveSelf>();
    m->delTime = 2;
    auto z = Run(9 + 6 + 6 + 6, &Z);
    // The wait counts frame times from Start's frame and looks again a frame
    // later: frames 1 to 9 still, the first leg steps from frame 10.
    for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(z[i], 10) << "frame " << i + 1;
    EXPECT_GT(z[9], 10);
    EXPECT_FLOAT_EQ(z[14], 15);
    EXPECT_FLOAT_EQ(z[20], 5);
    EXPECT_FLOAT_EQ(z[26], 15);
}

TEST_F(MoversTest, RoundXMoverWithoutDelayStartsAtOnce) {
    t->set_localPosition({-2, 0, 0});
    go->AddComponent<RoundXMoveSelf>();
    auto x = Run(13, &X);
    EXPECT_FLOAT_EQ(x[6], 3);
    EXPECT_FLOAT_EQ(x[12], -7);
}

TEST_F(MoversTest, KillingTheNodesTweensStopsTheMoverForGood) {
    go->AddComponent<RLMoveSelf>();
    Run(4, &X);
    EXPECT_EQ(tween::Kill(t), 1);
    const float stopped = X(*t);
    auto x = Run(20, &X);
    for (float v : x) EXPECT_FLOAT_EQ(v, stopped);
    EXPECT_EQ(tween::ActiveCount(), 0u);
}

// Tweens of destroyed nodes never touch freed memory (run under the address sanitizer).
TEST_F(MoversTest, DestroyedNodeOrMoverEndsTheChain) {
    struct Case {
        const char* name;
        bool destroyNode, immediate;
    } cases[] = {
        {"node now", true, true},
        {"node at frame end", true, false},
        {"mover only", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Player p;
        auto* n = engine::GameObject::Create("n");
        auto* m = n->AddComponent<RLMoveSelf>();
        m->m_time = 0.5f;
        for (int i = 0; i < 3; ++i) p.Frame(0.25);  // the first leg completes in frame 3
        engine::Object* victim = c.destroyNode ? static_cast<engine::Object*>(n) : m;
        if (c.immediate)
            engine::DestroyImmediate(victim);
        else
            engine::Destroy(victim);
        for (int i = 0; i < 8; ++i) p.Frame(0.25);
        // The leg under way ends with the node; the mover alone starts no new one.
        EXPECT_EQ(tween::ActiveCount(), 0u);
    }
}

TEST_F(MoversTest, UpDownMoveOnSevenInTenWithARandomLegTime) {
    int moving = 0;
    for (int seed = 0; seed < 200; ++seed) {
        engine::Player p;
        engine::Random::InitState(seed);
        auto* n = engine::GameObject::Create("n");
        n->transform()->set_localPosition({1, 2, 3});
        auto* m = n->AddComponent<UpDownMove>();
        m->offPoint = {0, 4, 0};
        p.Frame(0.1);
        if (tween::ActiveCount() == 0) {
            EXPECT_EQ(m->offPoint, (engine::Vector3{0, 4, 0}));
            continue;
        }
        ++moving;
        ASSERT_GE(m->moveTime(), 0.5f);
        ASSERT_LE(m->moveTime(), 0.9f);
        EXPECT_EQ(m->offPoint, (engine::Vector3{1, 6, 3}));
    }
    EXPECT_GT(moving, 110);
    EXPECT_LT(moving, 170);
}

TEST_F(MoversTest, UpDownMoveGoesLinearlyThereAndBack) {
    engine::Random::InitState(1);
    auto* m = go->AddComponent<UpDownMove>();
    m->offPoint = {0, 0, 8};
    player.Frame(0.1);
    if (tween::ActiveCount() == 0) GTEST_SKIP() << "seed 1 drew a still object";
    // Quarter legs: a frame's time is capped at a third of a second.
    const float quarter = m->moveTime() / 4;
    auto z = Run(8, &Z, quarter);
    EXPECT_NEAR(z[1], 4, 1e-3);
    EXPECT_NEAR(z[3], 8, 1e-3);
    EXPECT_NEAR(z[5], 4, 1e-3);
    EXPECT_NEAR(z[7], 0, 1e-3);
}

TEST_F(MoversTest, ScaleActionPulsesAndResetLeavesThePulseRunning) {
    auto* a = go->AddComponent<ScaleAction>();
    a->moveTime = 0.5f;
    auto s = Run(5, &S);
    EXPECT_FLOAT_EQ(s[1], 1.1f);
    EXPECT_FLOAT_EQ(s[2], 1.2f);
    EXPECT_FLOAT_EQ(s[4], 1);
    a->Reset();
    EXPECT_EQ(t->localScale(), engine::Vector3::one());
    EXPECT_EQ(tween::ActiveCount(), 1u);
}

TEST_F(MoversTest, SelectAnimalRestartsFromOneAndResetStopsIt) {
    auto* a = go->AddComponent<SelectAnimal>();
    player.Frame(0.05);  // Start (nothing to do)
    a->StartSmallAction();
    auto s = Run(2, &S, 0.05);
    EXPECT_FLOAT_EQ(s[0], 1.1f);  // a quarter of the 0.2 s leg towards 1.4
    EXPECT_FLOAT_EQ(s[1], 1.2f);
    a->StartBigAction();
    EXPECT_EQ(t->localScale(), engine::Vector3::one());
    EXPECT_EQ(tween::ActiveCount(), 1u);
    s = Run(4, &S, 0.05);
    EXPECT_FLOAT_EQ(s[0], 1.2f);  // half of the 0.1 s leg
    EXPECT_FLOAT_EQ(s[1], 1.4f);
    EXPECT_FLOAT_EQ(s[2], 1.2f);
    EXPECT_FLOAT_EQ(s[3], 1);
    Run(1, &S, 0.05);
    a->Reset();
    EXPECT_EQ(t->localScale(), engine::Vector3::one());
    EXPECT_EQ(tween::ActiveCount(), 0u);
    Run(3, &S, 0.05);
    EXPECT_EQ(t->localScale(), engine::Vector3::one());
}

}  // namespace
