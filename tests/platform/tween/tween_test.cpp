// The tween list: frame timing, curves, kill, sequences, destroyed targets.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "platform/engine/transform.h"
#include "platform/tween/tween.h"

namespace {

// Checks single tweens, easing curves and sequences by stepping an engine::Player and reading what
// the setters wrote. FloatTween supplies a recorded float tween with a completion counter; other
// tests tween locals or a transform. A tween advances only inside player.Frame, apart from a
// completing kill, which writes the end value at once.
class TweenTest : public ::testing::Test {
protected:
    engine::Player player;
    float value = 0;
    std::vector<float> seen;
    int completions = 0;

    // The ease is left at its default, so tests that check values on the way set Linear
    // themselves.
    tween::TweenPtr FloatTween(float end, float duration) {
        auto t = tween::To([this] { return value; }, [this](float v) { value = v; seen.push_back(v); }, end, duration);
        t->OnComplete([this] { ++completions; });
        return t;
    }
};

TEST_F(TweenTest, LinearFloatStepsByFrameTimeAndCompletesOnce) {
    FloatTween(10, 1)->SetEase(tween::Ease::Linear);
    // A 1 s tween needs four of these six frames; the last two would expose a further write or a
    // second completion.
    for (int i = 0; i < 6; ++i) player.Frame(0.25);
    EXPECT_EQ(seen, (std::vector<float>{2.5f, 5, 7.5f, 10}));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tween::ActiveCount(), 0u);
}

TEST_F(TweenTest, MadeDuringAFrameFirstStepsInTheNext) {
    // Runs fn once from inside Update and then clears it, so that exactly one tween is made in the
    // middle of a frame.
    struct Maker : engine::GameBehaviour {
        std::function<void()> fn;
        void Update() override {
            if (fn) fn();
            fn = nullptr;
        }
    };
    auto* m = engine::GameObject::Create("m")->AddComponent<Maker>();
    player.Frame(0.25);  // Start
    m->fn = [this] { FloatTween(10, 1)->SetEase(tween::Ease::Linear); };
    player.Frame(0.25);
    // The tween was made during this frame's Update and must not be given the time of the frame
    // that created it.
    EXPECT_TRUE(seen.empty());
    player.Frame(0.25);
    // One step of 0.25 s gives 2.5; a value of 5 would mean the creating frame had been counted
    // too.
    EXPECT_EQ(seen, (std::vector<float>{2.5f}));
}

TEST_F(TweenTest, KilledTweenStopsAndKillWithCompleteJumpsToTheEnd) {
    auto t = FloatTween(10, 1);
    t->SetEase(tween::Ease::Linear);
    player.Frame(0.25);
    t->Kill();
    player.Frame(0.25);
    EXPECT_EQ(seen, (std::vector<float>{2.5f}));
    EXPECT_EQ(completions, 0);

    // This tween is killed before its first step, so the default ease doesn't matter: completing
    // writes the end value directly. The single completion counted below is its own, since the
    // plain kill of t added none.
    auto u = FloatTween(20, 1);
    u->Kill(true);
    EXPECT_EQ(value, 20);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, DelayScaledAndUnscaledTime) {
    player.time().timeScale = 0.5;
    float a = 0, b = 0;
    tween::To([&] { return a; }, [&](float v) { a = v; }, 1.0f, 1)->SetEase(tween::Ease::Linear);
    // SetUpdate(true) makes this tween ignore timeScale, so it gets 0.25 s per frame where the
    // first one gets 0.125 s.
    tween::To([&] { return b; }, [&](float v) { b = v; }, 1.0f, 1)->SetEase(tween::Ease::Linear).SetUpdate(true).SetDelay(0.25f);
    player.Frame(0.25);
    EXPECT_FLOAT_EQ(a, 0.125f);
    EXPECT_FLOAT_EQ(b, 0);  // the delay took the whole step
    player.Frame(0.25);
    EXPECT_FLOAT_EQ(a, 0.25f);
    // With its delay used up, the second frame is b's first real step of 0.25 s; a has reached the
    // same value through two half-speed steps.
    EXPECT_FLOAT_EQ(b, 0.25f);
}

TEST_F(TweenTest, DestroyedTargetStopsWithoutTouchingIt) {
    auto* go = engine::GameObject::Create("t");
    tween::LocalMoveX(go->transform(), 10, 1)->SetEase(tween::Ease::Linear).OnComplete([this] { ++completions; });
    player.Frame(0.25);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 2.5f);
    engine::DestroyImmediate(go);
    player.Frame(0.25);
    // A full second would finish the tween if it were still running, so the zero count shows it
    // was dropped and not just paused.
    player.Frame(1);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tween::ActiveCount(), 0u);
}

// Both tweens are halfway after two frames: the int is at 3 * 0.5 = 1.5 before rounding, the
// vector at half of (4, -8).
TEST_F(TweenTest, IntAndVectorTweens) {
    int n = 0;
    engine::Vector2 v;
    tween::To([&] { return n; }, [&](int x) { n = x; }, 3, 1)->SetEase(tween::Ease::Linear);
    tween::To([&] { return v; }, [&](engine::Vector2 x) { v = x; }, engine::Vector2{4, -8}, 1)->SetEase(tween::Ease::Linear);
    player.Frame(0.25);
    player.Frame(0.25);
    EXPECT_EQ(n, 2);  // 1.5 rounds away from zero
    EXPECT_FLOAT_EQ(v.x, 2);
    EXPECT_FLOAT_EQ(v.y, -4);
}

// Evaluate is called directly, so no player or fixture is needed. Several points sit at 0 or 1
// because a curve has to meet its ends: the plain exponential 2^(10(t - 1)) gives about 0.00098 at
// 0, outside the tolerance used here.
TEST(TweenCurves, KnownPoints) {
    struct Case {
        tween::Ease e;
        float t, want;
    } cases[] = {
        {tween::Ease::Linear, 0.3f, 0.3f},     {tween::Ease::InQuad, 0.5f, 0.25f},
        {tween::Ease::OutQuad, 0.5f, 0.75f},   {tween::Ease::InOutCubic, 0.25f, 0.0625f},
        {tween::Ease::OutBounce, 1, 1},        {tween::Ease::InBounce, 0, 0},
        {tween::Ease::InExpo, 0, 0},           {tween::Ease::OutElastic, 1, 1},
        {tween::Ease::InOutSine, 0.5f, 0.5f},  {tween::Ease::InBack, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.e));
        EXPECT_NEAR(tween::Evaluate(c.e, c.t), c.want, 1e-5);
    }
}

TEST_F(TweenTest, SequenceRunsInOrderAndJoinRunsBeside) {
    float a = 0, b = 0, c = 0;
    auto s = tween::MakeSequence();
    // Timeline: a and b run from 0 to 0.5 s, the interval lasts until 0.75 s, and c runs until
    // 1.25 s, which is the fifth frame. SetEase returns a reference, so shared_from_this supplies
    // the pointer that Append and Join take.
    s->Append(tween::To([&] { return a; }, [&](float v) { a = v; }, 1.0f, 0.5f)->SetEase(tween::Ease::Linear).shared_from_this())
        .Join(tween::To([&] { return b; }, [&](float v) { b = v; }, 1.0f, 0.5f)->SetEase(tween::Ease::Linear).shared_from_this())
        .AppendInterval(0.25f)
        .Append(tween::To([&] { return c; }, [&](float v) { c = v; }, 1.0f, 0.5f)->SetEase(tween::Ease::Linear).shared_from_this());
    // Only the sequence has a completion callback, so the count of 1 belongs to the whole and not
    // to a child.
    s->OnComplete([this] { ++completions; });
    player.Frame(0.25);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_FLOAT_EQ(c, 0);
    player.Frame(0.25);
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_FLOAT_EQ(c, 0);
    player.Frame(0.25);
    player.Frame(0.25);
    player.Frame(0.25);
    EXPECT_FLOAT_EQ(c, 1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tween::ActiveCount(), 0u);
}

TEST_F(TweenTest, KeptSequenceRunsATweenAppendedAfterItFinished) {
    auto s = tween::MakeSequence();
    // Without this the finished sequence would leave the list, and a tween appended later would
    // have nothing to step it.
    s->SetAutoKill(false);
    s->AppendInterval(0.25f);
    player.Frame(0.25);
    ASSERT_TRUE(s->IsComplete());
    ASSERT_TRUE(s->IsActive());
    // The append happens at the sequence's end, 0.25 s, so the tween fills the next two frames.
    // The completion counted below is the child's, as the sequence has no callback.
    s->Append(FloatTween(10, 0.5f)->SetEase(tween::Ease::Linear).shared_from_this());
    player.Frame(0.25);
    player.Frame(0.25);
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_EQ(completions, 1);
}

}  // namespace
