/*
 * Steps a Player by hand, one Frame(seconds) at a time, and checks in which frame and order
 * coroutines, timed calls, scheduler callbacks, async operations and posted work run. Work is
 * started on the fixture's Host, on the scheduler or through static calls, and then waits for a
 * later Frame. It leaves marks in a log or notes Time::frameCount(), and the tests compare these
 * afterwards. The first Frame of a new Player counts as 1, so expected frame numbers follow from
 * the step length. Marks made before the first Frame show what ran at once.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine_test_util.h"
#include <thread>

#include "platform/engine/async_operation.h"
#include "platform/engine/main_thread.h"
#include "platform/engine/player.h"
#include "platform/engine/routine.h"
#include "platform/engine/time.h"

using namespace engine;

namespace {

struct Host : GameBehaviour {};

class RoutineTest : public ::testing::Test {
protected:
    // Declared before host, whose initialiser creates a game object and needs the player to be
    // there already.
    Player player;
    Host* host = GameObject::Create("Host")->AddComponent<Host>();
    std::vector<std::string> log;
};

TEST_F(RoutineTest, FirstStepRunsInsideStartRoutine) {
    // The coroutine lambdas take what they need as parameters. The lambda object is gone after
    // this statement, and a resumed coroutine would reach captures through it; parameters are
    // copied into the coroutine's own frame.
    auto h = host->StartRoutine([](std::vector<std::string>* l) -> Routine {
        l->push_back("first");
        co_await NextFrame{};
        l->push_back("second");
    }(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    EXPECT_TRUE(h.running());
    player.Frame(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    // The routine ends within the frame of its last step, and its host stops counting it without
    // needing another Frame.
    EXPECT_FALSE(h.running());
    EXPECT_EQ(host->runningRoutineCount(), 0u);
}

TEST_F(RoutineTest, WaitForSecondsOnManualClock) {
    int resumedAt = -1;
    host->StartRoutine([](int* at) -> Routine {
        co_await WaitForSeconds{0.1f};
        *at = Time::frameCount();
    }(&resumedAt));
    // Four steps of 0.02 make 0.08 s; the fifth reaches 0.1 s. As a float 0.1f is slightly more
    // than 0.1, and the wait must still end in frame 5, not 6.
    for (int i = 0; i < 4; ++i) player.Frame(0.02);
    EXPECT_EQ(resumedAt, -1) << "0.08 s is not yet 0.1 s";
    player.Frame(0.02);
    EXPECT_EQ(resumedAt, 5);
}

TEST_F(RoutineTest, ScaledAndRealtimeWaitsDiffer) {
    int scaledAt = -1, realAt = -1;
    // At half speed a frame of 0.02 adds 0.01 s of scaled time, so 0.1 s takes ten frames, while
    // the realtime wait ends after five.
    Time::set_timeScale(0.5f);
    host->StartRoutine([](int* s) -> Routine {
        co_await WaitForSeconds{0.1f};
        *s = Time::frameCount();
    }(&scaledAt));
    host->StartRoutine([](int* r) -> Routine {
        co_await WaitForSecondsRealtime{0.1f};
        *r = Time::frameCount();
    }(&realAt));
    for (int i = 0; i < 10; ++i) player.Frame(0.02);
    EXPECT_EQ(realAt, 5);
    EXPECT_EQ(scaledAt, 10);
}

TEST_F(RoutineTest, FixedUpdateAndEndOfFrameWaits) {
    struct Fixed : GameBehaviour {
        std::vector<std::string>* l = nullptr;
        void FixedUpdate() override { l->push_back("FixedUpdate"); }
        void LateUpdate() override { l->push_back("LateUpdate"); }
    };
    auto* f = host->gameObject()->AddComponent<Fixed>();
    f->l = &log;
    // A first frame takes the new behaviour through its start; its marks are thrown away so that
    // the comparison covers one ordinary frame.
    player.Frame(0.02);
    log.clear();
    host->StartRoutine([](std::vector<std::string>* l) -> Routine {
        // Both waits end within the same frame: the first right after FixedUpdate, the second
        // after LateUpdate.
        co_await WaitForFixedUpdate{};
        l->push_back("afterFixed");
        co_await WaitForEndOfFrame{};
        l->push_back("endOfFrame");
    }(&log));
    player.Frame(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"FixedUpdate", "afterFixed", "LateUpdate", "endOfFrame"}));
}

TEST_F(RoutineTest, AwaitsAsyncOperationAndNestedRoutine) {
    auto op = std::make_shared<FrameDelayOperation>(3);
    AsyncOperation::Start(op);
    host->StartRoutine([](std::vector<std::string>* l, std::shared_ptr<FrameDelayOperation> o) -> Routine {
        l->push_back("start");
        co_await o;
        l->push_back("op done " + std::to_string(Time::frameCount()));
        // The inner routine takes its first step at once, still in frame 4. Two NextFrame waits
        // bring it to frame 6, and the outer one goes on in that same frame, without losing one to
        // the hand-over.
        co_await [](std::vector<std::string>* l2) -> Routine {
            l2->push_back("inner first");
            co_await NextFrame{};
            co_await NextFrame{};
            l2->push_back("inner end " + std::to_string(Time::frameCount()));
        }(l);
        l->push_back("outer end " + std::to_string(Time::frameCount()));
    }(&log, op));
    // The operation completes at step 7 of frame 3; the routine sees it at step 6 of frame 4.
    for (int i = 0; i < 6; ++i) player.Frame(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "op done 4", "inner first", "inner end 6", "outer end 6"}));
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.0f);
}

TEST_F(RoutineTest, AsyncOperationCompletionEventAndForcedCompletion) {
    auto op = std::make_shared<FrameDelayOperation>(5, [this] { log.push_back("work"); });
    int raised = 0;
    op->completed.Add([&](AsyncOperation&) { ++raised; });
    AsyncOperation::Start(op);
    player.Frame(0.02);
    EXPECT_FALSE(op->isDone());
    // After one of five frames the rest of the delay is skipped: the work runs and the event is
    // raised inside this call, not in the next Frame.
    op->ForceComplete();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"work"}));
    // The operation had been started, so the player still meets it here. It must drop it without
    // raising the event a second time.
    player.Frame(0.02);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(player.operationCount(), 0u);
    int late = 0;
    // A handler added after completion is called at once; otherwise it would wait for an event
    // that is already past.
    op->OnCompleted([&](AsyncOperation&) { ++late; });
    EXPECT_EQ(late, 1);
}

TEST_F(RoutineTest, StopsWhenObjectDeactivatedOrDestroyedNotWhenDisabled) {
    int ticks = 0;
    // A call makes a new, independent routine. The count goes up after the wait, so starting alone
    // adds nothing and one tick stands for one resumed frame.
    auto loop = [](int* t) -> Routine {
        for (;;) {
            co_await NextFrame{};
            ++*t;
        }
    };
    auto h = host->StartRoutine(loop(&ticks));
    host->set_enabled(false);
    player.Frame(0.02);
    EXPECT_EQ(ticks, 1) << "disabling the behaviour keeps it running";
    host->gameObject()->SetActive(false);
    // Deactivating the object ends the routine inside SetActive, before another Frame.
    EXPECT_FALSE(h.running());
    player.Frame(0.02);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(host->StartRoutine(loop(&ticks))) << "inactive object: not started";

    host->gameObject()->SetActive(true);
    // Activating the object does not bring the old routine back, so it is started anew. Were both
    // alive, the next frame would take ticks from 1 to 3 and not to 2.
    h = host->StartRoutine(loop(&ticks));
    player.Frame(0.02);
    EXPECT_EQ(ticks, 2);
    Destroy(host->gameObject());
    player.Frame(0.02);  // destroyed at the end of this frame, after its routine ran
    EXPECT_EQ(ticks, 3);
    player.Frame(0.02);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(h.running());
    // A stopped routine must also give up its pending wait, or the scheduler would go on holding
    // an entry for it.
    EXPECT_EQ(player.scheduler().pendingCount(), 0u);
}

TEST_F(RoutineTest, StopRoutineFromInsideAndExceptionEndsRoutine) {
    enginetest::LogCapture capture;
    host->StartRoutine([](Host* self, std::vector<std::string>* l) -> Routine {
        l->push_back("a");
        co_await NextFrame{};
        // A coroutine can't be cut off in the middle of a step, so the stop takes hold at the next
        // co_await and the line below still runs.
        self->StopAllRoutines();
        l->push_back("still runs to the next suspension");
        co_await NextFrame{};
        l->push_back("never");
    }(host, &log));
    auto* other = GameObject::Create("Other")->AddComponent<Host>();
    other->StartRoutine([]() -> Routine {
        co_await NextFrame{};
        // An exception ends this routine alone: it is logged with its type and message and does
        // not come out of player.Frame.
        throw base::FormatException("bad step");
    }());
    player.Frame(0.02);
    // One more frame than needed: "never" would show up here if the stopped routine were still
    // waiting.
    player.Frame(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "still runs to the next suspension"}));
    EXPECT_TRUE(capture.Contains("FormatException: bad step"));
    EXPECT_EQ(host->runningRoutineCount(), 0u);
    EXPECT_EQ(other->runningRoutineCount(), 0u);
}

TEST_F(RoutineTest, DestroyImmediateOfOwnObjectInsideRoutine) {
    host->StartRoutine([](Host* self, std::vector<std::string>* l) -> Routine {
        co_await NextFrame{};
        // The host goes while its routine is on the stack, so the coroutine's frame has to last
        // until the next suspension. After this line self must not be used; l points to the
        // fixture's log and still holds.
        DestroyImmediate(self->gameObject());
        l->push_back("after destroy");
        co_await NextFrame{};
        l->push_back("never");
    }(host, &log));
    player.Frame(0.02);
    player.Frame(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"after destroy"}));
}

TEST_F(RoutineTest, InvokeAndInvokeRepeating) {
    // Due at 0.05 s, so it runs in frame 3, when the clock shows 0.06. The repeating call is due
    // at 0.02, 0.06 and 0.10 s, which are frames 1, 3 and 5.
    host->Invoke("once", [this] { log.push_back("once@" + std::to_string(Time::frameCount())); }, 0.05f);
    host->InvokeRepeating("tick", [this] { log.push_back("tick@" + std::to_string(Time::frameCount())); }, 0.02f,
                          0.04f);
    EXPECT_TRUE(host->IsInvoking("tick"));
    for (int i = 0; i < 5; ++i) player.Frame(0.02);
    host->CancelInvoke("tick");
    EXPECT_FALSE(host->IsInvoking("tick"));
    // The next tick would come at 0.14 s, in frame 7, so these three frames would show one that
    // had not been cancelled.
    for (int i = 0; i < 3; ++i) player.Frame(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"tick@1", "once@3", "tick@3", "tick@5"}));
}

TEST_F(RoutineTest, SchedulerCallbacksForScriptWaits) {
    Scheduler& s = player.scheduler();
    bool flag = false;
    s.NextFrame([&] { log.push_back("next"); });
    // The condition is false in frame 1 and true in frames 2 and 3, yet "when" is logged once: the
    // callback is dropped after it has run.
    s.When([&] { return flag; }, [&] { log.push_back("when"); });
    auto h = s.AfterSeconds(0.04, [&] { log.push_back("cancelled"); });
    GameObject* owner = GameObject::Create("Owner");
    // A callback tied to an owner is dropped with it. The owner dies before the first Frame, so
    // "owned" never shows.
    s.NextFrame([&] { log.push_back("owned"); }, Ref<Object>(owner));
    DestroyImmediate(owner);
    EXPECT_TRUE(s.Cancel(h));
    player.Frame(0.02);
    flag = true;
    player.Frame(0.02);
    player.Frame(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"next", "when"}));
}

TEST_F(RoutineTest, MainThreadPostRunsAtNextFrame) {
    MainThread::Post([&] { log.push_back("posted"); });
    std::thread t([&] { MainThread::Post([&] { log.push_back("from thread"); }); });
    // Joining first puts both posts in a known order and makes sure the second is queued before
    // the Frame that runs them.
    t.join();
    EXPECT_TRUE(log.empty());
    player.Frame(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"posted", "from thread"}));
}

TEST_F(RoutineTest, NaNWaitsResumeNextFrameAndAnEmptyConditionRaises) {
    int scaledAt = -1, realAt = -1;
    host->StartRoutine([](int* at) -> Routine {
        // Comparisons with NaN are false, so a plain check whether the time has come could wait
        // for ever. A NaN wait counts as no wait and ends in frame 1.
        co_await WaitForSeconds{NAN};
        *at = Time::frameCount();
    }(&scaledAt));
    host->StartRoutine([](int* at) -> Routine {
        co_await WaitForSecondsRealtime{NAN};
        *at = Time::frameCount();
    }(&realAt));
    enginetest::LogCapture capture;
    bool after = false;
    auto h = host->StartRoutine([](bool* a) -> Routine {
        // The empty condition is refused in the routine's first step, which runs inside
        // StartRoutine: the handle is already finished when it comes back, and the error goes to
        // the log.
        co_await WaitUntil{};
        *a = true;
    }(&after));
    EXPECT_FALSE(h.running());
    EXPECT_TRUE(capture.Contains("ArgumentNullException"));
    player.Frame(0.02);
    EXPECT_EQ(scaledAt, 1);
    EXPECT_EQ(realAt, 1);
    EXPECT_FALSE(after);
    EXPECT_EQ(player.scheduler().pendingCount(), 0u);
    // Called directly, the scheduler throws to its caller, and it does so before queuing anything,
    // as the count below shows.
    EXPECT_THROW(player.scheduler().When({}, [] {}), base::ArgumentNullException);
    EXPECT_EQ(player.scheduler().pendingCount(), 0u);
}

}  // namespace
