// Loops, kills by target, the z and scale shortcuts, chained legs and targets
// destroyed in the middle of a step.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "platform/engine/transform.h"
#include "platform/tween/tween.h"

namespace {

// Runs tweens through an engine::Player, whose Frame calls advance them, and records every value
// written. Linear starts a tween over the shared value and returns its pointer, Frames then moves
// time on, and the tests compare seen, value and completions with hand-computed numbers. A running
// tween needs no pointer held by the test, so many tests drop it at once.
class TweenLoopsTest : public ::testing::Test {
protected:
    engine::Player player;
    float value = 0;
    std::vector<float> seen;
    int completions = 0;

    // The getter supplies the start, so value has to be right before the tween begins. With linear
    // ease each expected number is start + (end - start) * elapsed / duration.
    tween::TweenPtr Linear(float end, float duration) {
        auto t = tween::To([this] { return value; }, [this](float v) { value = v; seen.push_back(v); }, end, duration);
        t->SetEase(tween::Ease::Linear).OnComplete([this] { ++completions; });
        return t;
    }
    // The default step is exact in binary, so tests that use it can compare whole float vectors
    // for equality.
    void Frames(int n, double dt = 0.25) {
        for (int i = 0; i < n; ++i) player.Frame(dt);
    }
};

TEST_F(TweenLoopsTest, LoopsRestartYoyoAndEndless) {
    struct Case {
        const char* name;
        int loops;
        tween::LoopType type;
        int frames;
        std::vector<float> want;
        int completions;
    } cases[] = {
        {"restart twice", 2, tween::LoopType::Restart, 6, {5, 10, 5, 10}, 1},
        {"yoyo twice", 2, tween::LoopType::Yoyo, 6, {5, 10, 5, 0}, 1},
        {"yoyo endless", -1, tween::LoopType::Yoyo, 9, {5, 10, 5, 0, 5, 10, 5, 0, 5}, 0},
        // 0 plays counts as one.
        {"zero loops", 0, tween::LoopType::Yoyo, 4, {5, 10}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        value = 0;
        seen.clear();
        completions = 0;
        // A play lasts two frames, so two plays end on frame 4; the other two of the 6 frames show
        // that nothing is written afterwards. Yoyo gives 5, 10 forwards, then 5, 0 backwards, and
        // completion fires once at the very end, not per play.
        Linear(10, 0.5f)->SetLoops(c.loops, c.type);
        Frames(c.frames);
        EXPECT_EQ(seen, c.want);
        EXPECT_EQ(completions, c.completions);
        // The endless case would otherwise keep writing to value and seen during the next case.
        tween::KillAll();
    }
}

TEST_F(TweenLoopsTest, SequencesPlayOnceWhateverTheirLoops) {
    auto s = tween::MakeSequence();
    s->Append(Linear(10, 0.5f));
    s->SetLoops(3, tween::LoopType::Yoyo);
    // Four frames make 1 s, time enough for a second play, yet only one is seen and Elapsed stays
    // at the 0.5 s length.
    Frames(4);
    EXPECT_EQ(seen, (std::vector<float>{5, 10}));
    EXPECT_TRUE(s->IsComplete());
    EXPECT_FLOAT_EQ(s->Elapsed(), 0.5f);
}

TEST_F(TweenLoopsTest, LeftoverTimeCarriesIntoTheNextPlay) {
    Linear(10, 0.5f)->SetLoops(-1, tween::LoopType::Yoyo);
    player.Frame(0.3);
    // This frame crosses the end of the first play at 0.5 s. The 0.1 s left over goes to the
    // backward play: 10 * (1 - 0.1 / 0.5) = 8. Dropping it would leave value at 10.
    player.Frame(0.3);  // 0.6: a fifth of the way back
    EXPECT_NEAR(value, 8, 1e-4);
}

TEST_F(TweenLoopsTest, EndlessYoyoKeepsItsPhaseOverALongRun) {
    Linear(10, 0.5f)->SetLoops(-1, tween::LoopType::Yoyo);
    for (int i = 0; i < 40000; ++i) player.Frame(0.125);  // 5000 s: 5000 whole pairs
    EXPECT_FLOAT_EQ(value, 0);
    // An eighth of a second into a forward play of 0.5 s gives 10 * 0.25 = 2.5, so no rounding
    // error has built up over the run.
    player.Frame(0.125);
    EXPECT_FLOAT_EQ(value, 2.5f);
}

// A play without length uses up no time, so endless loops could never run out of it. The tween
// writes its end value once, completes and leaves the list.
TEST_F(TweenLoopsTest, ZeroDurationEndlessEndsAtItsFirstStep) {
    Linear(10, 0)->SetLoops(-1);
    player.Frame(0.25);
    EXPECT_EQ(seen, (std::vector<float>{10}));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tween::ActiveCount(), 0u);
}

TEST_F(TweenLoopsTest, CompletingKillOfLoops) {
    // SetLoops returns a reference, not a pointer; shared_from_this gives back an owning pointer
    // that outlives the temporary from Linear.
    auto finite = Linear(10, 0.5f)->SetLoops(3, tween::LoopType::Yoyo).shared_from_this();
    player.Frame(0.25);
    finite->Kill(true);
    EXPECT_FLOAT_EQ(value, 10);  // three plays end forwards
    EXPECT_EQ(completions, 1);

    // The second tween starts from value, so it has to go back to 0 first.
    value = 0;
    auto endless = Linear(10, 0.5f)->SetLoops(-1, tween::LoopType::Yoyo).shared_from_this();
    Frames(3);  // 0.75: in the backward play
    endless->Kill(true);
    // An endless tween has no last play, so a completing kill goes to the end of the current one.
    // That play runs backwards, hence 0 and not 10.
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_EQ(completions, 2);
}

TEST_F(TweenLoopsTest, KillByTargetStopsOnlyThatTargetsTweens) {
    auto* a = engine::GameObject::Create("a");
    auto* b = engine::GameObject::Create("b");
    tween::LocalMoveX(a->transform(), 10, 1)->SetEase(tween::Ease::Linear);
    tween::Scale(a->transform(), 3, 1)->SetEase(tween::Ease::Linear);
    tween::LocalMoveZ(b->transform(), 4, 1)->SetEase(tween::Ease::Linear);
    player.Frame(0.25);
    // The count covers both the move and the scale on a, while b's tween stays in the list.
    EXPECT_EQ(tween::Kill(a->transform()), 2);
    EXPECT_EQ(tween::ActiveCount(), 1u);
    player.Frame(0.25);
    // a keeps what the first frame gave it: x = 10 * 0.25 and scale = 1 + (3 - 1) * 0.25. b had
    // both frames, so z = 4 * 0.5.
    EXPECT_FLOAT_EQ(a->transform()->localPosition().x, 2.5f);
    EXPECT_FLOAT_EQ(a->transform()->localScale().y, 1.5f);
    EXPECT_FLOAT_EQ(b->transform()->localPosition().z, 2);
    EXPECT_EQ(tween::Kill(nullptr), 0);

    // Completing: each jumps to its end.
    EXPECT_EQ(tween::Kill(b->transform(), true), 1);
    EXPECT_FLOAT_EQ(b->transform()->localPosition().z, 4);
    EXPECT_EQ(tween::ActiveCount(), 0u);
}

TEST_F(TweenLoopsTest, OnCompleteStartsTheNextLegWithoutLosingTime) {
    auto* go = engine::GameObject::Create("n");
    engine::Ref<engine::Transform> t(go->transform());
    std::vector<float> xs;
    // Each leg starts the opposite one from its completion callback. The parameter to is captured
    // by value because the callback runs after this call has returned.
    std::function<void(float)> leg = [&](float to) {
        tween::LocalMoveX(t.get(), to, 0.5f)->SetEase(tween::Ease::Linear).OnUpdate([&] { xs.push_back(t->localPosition().x); })
            .OnComplete([&, to] {
                if (t) leg(to == 10 ? 0 : 10);
            });
    };
    leg(10);
    Frames(6);
    // Two frames per leg with no repeated or missing value: a leg started in the frame where the
    // last one ended takes its first step in the very next frame.
    EXPECT_EQ(xs, (std::vector<float>{5, 10, 5, 0, 5, 10}));
}

TEST_F(TweenLoopsTest, TargetDestroyedInsideItsOwnStepGetsNoCompletion) {
    struct Case {
        const char* name;
        bool deferred;
    } cases[] = {{"immediate", false}, {"deferred", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        completions = 0;
        auto* go = engine::GameObject::Create("d");
        engine::Ref<engine::GameObject> ref(go);
        // The duration equals one frame, so the step that runs OnUpdate is also the one that would
        // complete the tween.
        auto tw = tween::LocalMoveX(go->transform(), 10, 0.25f);
        tw->OnUpdate([ref, &c] {
              if (c.deferred)
                  engine::Destroy(ref.get());
              else
                  engine::DestroyImmediate(ref.get());
          })
            .OnComplete([this] { ++completions; });
        player.Frame(0.25);
        // A second frame shows that no late completion arrives.
        player.Frame(0.25);
        // A deferred destroy leaves the object alive for the rest of the frame.
        EXPECT_EQ(completions, c.deferred ? 1 : 0);
        EXPECT_FALSE(tw->IsActive());
        EXPECT_EQ(tween::ActiveCount(), 0u);
    }
}

TEST_F(TweenLoopsTest, DestroyedTargetReadsInactiveAtOnce) {
    auto* go = engine::GameObject::Create("g");
    auto tw = tween::Scale(go->transform(), engine::Vector3{2, 2, 2}, 1);
    // Endless loops make sure the tween cannot have finished by itself when IsActive is checked.
    tw->SetLoops(-1, tween::LoopType::Yoyo);
    player.Frame(0.25);
    engine::DestroyImmediate(go);
    // No frame runs between the destroy and these checks, so the tween has to notice the loss of
    // its target when asked, not at its next step.
    EXPECT_FALSE(tw->IsActive());
    EXPECT_EQ(tween::ActiveCount(), 0u);
    EXPECT_EQ(tween::Kill(tw->target(), true), 0);
    player.Frame(0.25);
}

}  // namespace
