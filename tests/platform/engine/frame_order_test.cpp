/*
 * Drives a Player by hand, one Frame(seconds) at a time, and checks which callbacks run and in
 * what order. Recorder components append "name.Callback" strings to the shared log behind Calls(),
 * and the tests compare that log with literal lists. The fixture clears the log before a test, and
 * Take() drains it between steps, so a comparison covers just what happened since the last drain.
 * Objects are created without naming a player and land in the current one, normally the fixture's.
 * Small local behaviours provoke the harder cases: destruction, exceptions or quitting from inside
 * a callback.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <thread>

#include "engine_test_util.h"
#include "platform/engine/main_thread.h"
#include "platform/engine/player.h"
#include "platform/engine/routine.h"
#include "platform/engine/time.h"

using namespace engine;
using enginetest::Calls;
using enginetest::Recorder;

namespace {

class FrameOrderTest : public ::testing::Test {
protected:
    // The log outlives the fixture. Destroying a player logs OnDisable and OnDestroy for its
    // recorders after the test body has ended, so leftovers of the previous test have to go here.
    void SetUp() override { Calls().clear(); }
    // Plain auto makes a copy, so the entries survive the clear on the next line.
    std::vector<std::string> Take() {
        auto c = Calls();
        Calls().clear();
        return c;
    }
    // Constructed before the test body runs, which makes it the current player by the time
    // GameObject::Create is called.
    Player player;
};

TEST_F(FrameOrderTest, CallbacksOverSeveralFramesWithTwoFixedStepsPerFrame) {
    auto* a = GameObject::Create("A")->AddComponent<Recorder>();
    GameObject::Create("B")->AddComponent<Recorder>();
    ASSERT_NE(a, nullptr);
    // Awake and OnEnable inside AddComponent; Start waits for the next frame.
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
    // The pointer is still unstarted because no frame has run; AddComponent alone never gets as
    // far as Start.
    EXPECT_FALSE(a->started());

    // OnGUI twice: a layout and a repaint event.
    const std::vector<std::string> frame = {"A.FixedUpdate", "B.FixedUpdate", "A.FixedUpdate", "B.FixedUpdate",
                                            "A.Update",      "B.Update",      "A.LateUpdate",  "B.LateUpdate",
                                            "A.OnGUI",       "B.OnGUI",       "A.OnGUI",       "B.OnGUI"};
    // A fixed step is 0.02 s, so 0.04 s gives two. A step visits A and B before the next step
    // begins, hence A, B, A, B and not A, A, B, B.
    player.Frame(0.04);
    // Start comes ahead of even the first FixedUpdate, and only in the first frame; the later
    // frames must equal the plain list.
    std::vector<std::string> first = {"A.Start", "B.Start"};
    first.insert(first.end(), frame.begin(), frame.end());
    EXPECT_EQ(Take(), first);
    for (int i = 0; i < 3; ++i) {
        player.Frame(0.04);
        EXPECT_EQ(Take(), frame) << "frame " << i + 2;
    }
    // One frame above plus three in the loop: 4 * 0.04 = 0.16 s. Fixed time has caught up exactly,
    // since 0.04 leaves no remainder over two steps.
    EXPECT_EQ(Time::frameCount(), 4);
    EXPECT_NEAR(Time::time(), 0.16, 1e-6);
    EXPECT_NEAR(Time::fixedTime(), 0.16, 1e-6);
}

TEST_F(FrameOrderTest, StepHandlersRunInTheDocumentedOrder) {
    auto* r = GameObject::Create("R")->AddComponent<Recorder>();
    // Gets Start out of the way, so the measured frame holds only recurring work.
    player.Frame(0.02);
    Take();
    std::vector<std::string> seen;
    // Step values count from 1, so the loop includes kFrameStepCount. The lambda copies s, which
    // changes, but refers to seen, which must outlive the last frame run here.
    for (int s = 1; s <= kFrameStepCount; ++s)
        player.AddStepHandler(static_cast<FrameStep>(s), [&seen, s] { seen.push_back("step" + std::to_string(s)); });
    // The list is passed as a parameter, not captured. Parameters are copied into the coroutine's
    // frame, while the lambda object is a temporary that is gone when this statement ends; a
    // capture would dangle at the first resume.
    r->StartRoutine([](std::vector<std::string>* out) -> Routine {
        co_await NextFrame{};
        out->push_back("routine");
        co_await WaitForEndOfFrame{};
        out->push_back("endOfFrame");
    }(&seen));
    player.Frame(0.02);
    // The slice below takes 14 entries: twelve steps plus the two pushes of the routine. Recorder
    // callbacks sit behind them and are cut off.
    for (auto& c : Take()) seen.push_back(c);
    // Handlers are recorded inline; callbacks are appended afterwards, so compare the handler order.
    std::vector<std::string> handlersOnly(seen.begin(), seen.begin() + 14);
    // This pins both resume points: NextFrame continues after the handlers of step 5 and before
    // step 6, WaitForEndOfFrame after step 10 and before step 11.
    EXPECT_EQ(handlersOnly, (std::vector<std::string>{"step1", "step2", "step3", "step4", "step5", "routine", "step6",
                                                      "step7", "step8", "step9", "step10", "endOfFrame", "step11",
                                                      "step12"}));
}

TEST_F(FrameOrderTest, DestroyInUpdateKeepsObjectLiveUntilEndOfFrame) {
    // A local struct cannot use automatic variables of the enclosing function, so the flag is
    // static. It keeps its value between runs of the test and is therefore reset below.
    static bool sawAlive;
    sawAlive = false;
    struct SelfDestroyer : GameBehaviour {
        void Update() override {
            Destroy(gameObject());
            // Runs after Destroy on purpose: the object must still report itself alive and still
            // be found by name.
            sawAlive = gameObject()->IsAlive() && GameObject::Find("Doomed") == gameObject();
        }
    };
    GameObject* go = GameObject::Create("Doomed");
    auto* rec = go->AddComponent<Recorder>();
    go->AddComponent<SelfDestroyer>();
    // The raw pointers dangle once the object is gone. A Ref notices the death and tests false, so
    // only the Refs are used after the frame.
    Ref<GameObject> ref(go);
    Ref<Recorder> recRef(rec);
    size_t before = player.gameObjectCount();
    player.Frame(0.02);
    EXPECT_TRUE(sawAlive) << "still usable in the frame of the Destroy";
    EXPECT_FALSE(ref) << "null after the frame's end";
    EXPECT_FALSE(recRef);
    EXPECT_EQ(player.gameObjectCount(), before - 1);
    // LateUpdate and both OnGUI calls come later than the Destroy made in Update, so finding them
    // in the tail proves that destruction waited.
    auto calls = Take();
    // Update and LateUpdate still ran in that frame, then OnDisable/OnDestroy at the end.
    std::vector<std::string> tail(calls.end() - 6, calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Doomed.Update", "Doomed.LateUpdate", "Doomed.OnGUI", "Doomed.OnGUI",
                                              "Doomed.OnDisable", "Doomed.OnDestroy"}));
    // Going through a dead Ref throws instead of touching freed memory.
    EXPECT_THROW(recRef->name(), base::NullReferenceException);
    player.Frame(0.02);
    EXPECT_TRUE(Take().empty());
}

// AddComponent must cope with its own result dying inside Awake: it returns null, whether the
// whole object went or just the new component.
TEST_F(FrameOrderTest, DestroyImmediateInsideAwakeOfOwnObject) {
    struct KillsOwnObject : GameBehaviour {
        void Awake() override { DestroyImmediate(gameObject()); }
    };
    struct KillsItself : GameBehaviour {
        void Awake() override { DestroyImmediate(this); }
    };
    GameObject* go = GameObject::Create("Self");
    go->AddComponent<Recorder>();
    Ref<GameObject> ref(go);
    EXPECT_EQ(go->AddComponent<KillsOwnObject>(), nullptr);
    EXPECT_FALSE(ref);
    // The recorder that was already on the object is taken down with it, and gets OnDisable before
    // OnDestroy.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Self.Awake", "Self.OnEnable", "Self.OnDisable", "Self.OnDestroy"}));

    GameObject* other = GameObject::Create("Other");
    EXPECT_EQ(other->AddComponent<KillsItself>(), nullptr);
    EXPECT_TRUE(other->IsAlive());
    EXPECT_EQ(other->GetComponent<KillsItself>(), nullptr);
    // There is nothing to compare here. The frames would trip over a dead component left queued
    // for Start or Update.
    player.Frame(0.02);
    player.Frame(0.02);
}

TEST_F(FrameOrderTest, StartIsDeferredPastAddComponentAndRunsBeforeFirstUpdate) {
    struct Adder : GameBehaviour {
        Recorder* added = nullptr;
        void Update() override {
            if (!added) {
                // Awake and OnEnable run inside this call and are logged under the object's name,
                // G. The label changes afterwards, so "Late" entries can only come from later
                // callbacks.
                added = gameObject()->AddComponent<Recorder>();
                added->label = "Late";
            }
        }
    };
    auto* adder = GameObject::Create("G")->AddComponent<Adder>();
    player.Frame(0.02);  // Adder starts, its Update adds the recorder
    ASSERT_NE(adder->added, nullptr);
    EXPECT_FALSE(adder->added->started());
    auto calls = Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Late.Update"), 0);
    player.Frame(0.02);
    calls = Take();
    ASSERT_FALSE(calls.empty());
    // Being first in the second frame means Start precedes FixedUpdate as well as Update.
    EXPECT_EQ(calls.front(), "Late.Start");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Late.Update"), calls.end());
}

TEST_F(FrameOrderTest, ExceptionInCallbackIsLoggedAndFrameGoesOn) {
    struct Thrower : GameBehaviour {
        void Update() override { throw base::InvalidOperationException("boom"); }
    };
    enginetest::LogCapture log;
    // Created before the recorder, so the throwing Update comes first and an escaping exception
    // would keep After.Update from running.
    GameObject::Create("T")->AddComponent<Thrower>();
    GameObject::Create("After")->AddComponent<Recorder>();
    player.Frame(0.02);
    EXPECT_TRUE(log.Contains("InvalidOperationException: boom"));
    auto calls = Take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "After.Update"), calls.end());
}

TEST_F(FrameOrderTest, DisabledAndInactiveComponentsAreSkipped) {
    GameObject* go = GameObject::Create("D");
    auto* r = go->AddComponent<Recorder>();
    player.Frame(0.02);
    Take();
    // Switching takes effect at once: OnDisable is logged without a frame in between.
    r->set_enabled(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"D.OnDisable"}));
    player.Frame(0.02);
    EXPECT_TRUE(Take().empty());
    // Enabling logs OnEnable, then deactivating the object logs OnDisable, although the
    // component's own flag stays on. Either switch alone is enough to silence it.
    r->set_enabled(true);
    go->SetActive(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"D.OnEnable", "D.OnDisable"}));
    player.Frame(0.02);
    EXPECT_TRUE(Take().empty());

    // Added to an inactive object: Awake waits for activation, Start for the frame after.
    GameObject* off = GameObject::Create("Off");
    off->SetActive(false);
    off->AddComponent<Recorder>();
    EXPECT_TRUE(Take().empty());
    off->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Off.Awake", "Off.OnEnable"}));
}

TEST_F(FrameOrderTest, LifeCycleMessagesReachActiveComponents) {
    GameObject::Create("L")->AddComponent<Recorder>();
    GameObject* off = GameObject::Create("Off");
    off->AddComponent<Recorder>();
    off->SetActive(false);
    // Drops the creation calls and the OnDisable of Off, leaving only messages to compare.
    Take();
    player.SendApplicationPause(true);
    player.SendApplicationPause(false);
    player.SendApplicationFocus(false);
    player.SendApplicationFocus(true);
    player.SendApplicationQuit();
    // The second quit must have no effect; the expected list holds a single L.Quit.
    player.SendApplicationQuit();
    EXPECT_EQ(Take(), (std::vector<std::string>{"L.Pause(on)", "L.Pause(off)", "L.Focus(lost)", "L.Focus(gained)",
                                                "L.Quit"}));
    EXPECT_TRUE(player.hasQuit());
}

TEST_F(FrameOrderTest, QuitRequestedInsideFrameIsSentAtItsEnd) {
    struct Quitter : GameBehaviour {
        void Update() override { Application::Quit(3); }
    };
    GameObject::Create("Q")->AddComponent<Quitter>();
    GameObject::Create("R")->AddComponent<Recorder>();
    player.Frame(0.02);
    auto calls = Take();
    // Application::Quit only files the request. The rest of the frame runs first, so the message
    // is the last entry.
    EXPECT_EQ(calls.back(), "R.Quit");
    EXPECT_TRUE(player.hasQuit());
    EXPECT_EQ(Application::exitCode(), 3);
}

TEST_F(FrameOrderTest, PlayerDestructionDestroysEverything) {
    {
        // The newest player becomes current, so "In" belongs to it. No frame runs, which is why
        // Start is absent from the list below.
        Player inner;
        GameObject::Create("In")->AddComponent<Recorder>();
        EXPECT_EQ(&Player::Current(), &inner);
    }
    EXPECT_EQ(Take(), (std::vector<std::string>{"In.Awake", "In.OnEnable", "In.OnDisable", "In.OnDestroy"}));
    EXPECT_EQ(&Player::Current(), &player);
}

TEST_F(FrameOrderTest, FixedStepsCatchUpIsCappedAndTimeScaleApplies) {
    struct Count : GameBehaviour {
        int n = 0;
        void FixedUpdate() override { ++n; }
    };
    auto* c = GameObject::Create("C")->AddComponent<Count>();
    player.Frame(5.0);  // a long stall: scaled dt capped at 1/3 s
    // 1/3 s holds 16 whole steps of 0.02 s (0.32 s). Without the cap, 5 s would ask for 250.
    EXPECT_EQ(c->n, 16);
    EXPECT_NEAR(Time::deltaTime(), 1.0 / 3.0, 1e-6);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 5.0, 1e-6);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 5.0, 1e-6);
    // At scale 0 scaled time stands still and no fixed step falls due, while unscaled time moves
    // on from 5.0 to 5.1.
    Time::set_timeScale(0);
    c->n = 0;
    player.Frame(0.1);
    EXPECT_EQ(c->n, 0);
    EXPECT_EQ(Time::deltaTime(), 0);
    EXPECT_NEAR(Time::unscaledTime(), 5.1, 1e-5);
}

TEST_F(FrameOrderTest, ScaledDeltaIsCappedAndTimeScaleIsChecked) {
    struct Count : GameBehaviour {
        int n = 0;
        void FixedUpdate() override { ++n; }
    };
    auto* c = GameObject::Create("C")->AddComponent<Count>();
    // The cap applies after scaling: 1.0 s * 100 is 100 s, cut to 1/3 s.
    Time::set_timeScale(100);
    for (int i = 0; i < 5; ++i) {
        c->n = 0;
        player.Frame(1.0);
        EXPECT_NEAR(Time::deltaTime(), 1.0 / 3.0, 1e-6);
        // The remainder carries over. The first frame runs 16 steps and keeps about 0.0133 s; the
        // next has about 0.3467 s, enough for 17.
        EXPECT_GE(c->n, 16);
        EXPECT_LE(c->n, 17) << "no backlog builds up";
    }
    enginetest::LogCapture log;
    // The accepted range ends at 100. A refused value leaves the old scale in place and logs one
    // entry, so five bad values give five.
    for (float bad : {100.5f, 1e9f, -1.0f, NAN, INFINITY}) {
        Time::set_timeScale(bad);
        EXPECT_EQ(Time::timeScale(), 100.0f) << bad;
    }
    EXPECT_EQ(log.entries.size(), 5u);
    Time::set_timeScale(0.5f);
    player.Frame(0.1);
    EXPECT_NEAR(Time::deltaTime(), 0.05, 1e-6);
}

// Covers re-entry: a component being destroyed destroys its whole object from its own OnDisable or
// OnDestroy, for both immediate and deferred destruction. No callback may repeat.
TEST_F(FrameOrderTest, OnDestroyRunsOnceWhenACallbackDestroysItsOwnObject) {
    struct SelfDestroyer : Recorder {
        bool inDisable = false;
        void OnDisable() override {
            // The base call logs first, so the entry exists before the nested destruction begins.
            Recorder::OnDisable();
            if (inDisable) DestroyImmediate(gameObject());
        }
        void OnDestroy() override {
            Recorder::OnDestroy();
            if (!inDisable) DestroyImmediate(gameObject());
        }
    };
    for (bool inDisable : {true, false}) {
        for (bool deferred : {false, true}) {
            SCOPED_TRACE(std::string(inDisable ? "OnDisable" : "OnDestroy") + (deferred ? ", Destroy" : ", DestroyImmediate"));
            GameObject* go = GameObject::Create("S");
            Ref<GameObject> ref(go);
            auto* s = go->AddComponent<SelfDestroyer>();
            s->inDisable = inDisable;
            // The label keeps the sibling's entries apart; with the default name it would add to
            // the S counts below.
            go->AddComponent<Recorder>()->label = "T";
            Take();
            if (deferred) {
                Destroy(s);
                player.Frame(0.02);
            } else {
                DestroyImmediate(s);
            }
            const auto calls = Take();
            EXPECT_EQ(std::count(calls.begin(), calls.end(), "S.OnDestroy"), 1);
            EXPECT_EQ(std::count(calls.begin(), calls.end(), "S.OnDisable"), 1);
            EXPECT_EQ(std::count(calls.begin(), calls.end(), "T.OnDestroy"), 1);
            // Only the component was asked to go, yet the object is dead too, because the callback
            // destroyed it.
            EXPECT_FALSE(ref);
        }
    }
}

TEST_F(FrameOrderTest, StepHandlersRemovedOrAddedDuringTheWalk) {
    std::vector<std::string> log;
    // The handlers capture these by reference, since an id is known only after AddStepHandler
    // returns. Zero means not registered yet.
    int a = 0, d = 0;
    bool added = false;
    a = player.AddStepHandler(FrameStep::Update, [&] {
        log.push_back("a");
        player.RemoveStepHandler(a);  // itself
    });
    player.AddStepHandler(FrameStep::Update, [&] { log.push_back("b"); });
    player.AddStepHandler(FrameStep::Update, [&] {
        log.push_back("c");
        if (d) player.RemoveStepHandler(d);  // a later one: not called any more
        if (!added) {
            added = true;
            player.AddStepHandler(FrameStep::Update, [&] { log.push_back("e"); });  // from the next walk
        }
    });
    d = player.AddStepHandler(FrameStep::Update, [&] { log.push_back("d"); });
    player.Frame(0.02);
    // b still runs although a removed itself just before it, d is dropped before its turn, and e
    // waits because it was added during this walk.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    log.clear();
    player.Frame(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "c", "e"}));
    // Removing an id that is already gone returns false.
    EXPECT_FALSE(player.RemoveStepHandler(a));
    EXPECT_FALSE(player.RemoveStepHandler(d));
}

TEST_F(FrameOrderTest, CurrentPlayerStaysRightForAnyDestructionOrder) {
    for (bool firstGoesFirst : {true, false}) {
        SCOPED_TRACE(firstGoesFirst);
        auto a = std::make_unique<Player>();
        auto b = std::make_unique<Player>();
        EXPECT_EQ(Player::TryCurrent(), b.get());
        if (firstGoesFirst) {
            // Removing the older player must not disturb the newer one. When b goes as well, the
            // current player has to fall back to the fixture's, not to the dead a.
            a.reset();
            EXPECT_EQ(Player::TryCurrent(), b.get());
            b.reset();
        } else {
            b.reset();
            EXPECT_EQ(Player::TryCurrent(), a.get());
            a.reset();
        }
        EXPECT_EQ(Player::TryCurrent(), &player);
        EXPECT_TRUE(MainThread::IsMainThread());
    }
}

TEST_F(FrameOrderTest, IsMainThreadOnlyOnThePlayersThread) {
    EXPECT_TRUE(MainThread::IsMainThread());
    // Starts as true, so a false can only have come from the thread. The join makes the write
    // visible before it is read.
    bool onOther = true;
    std::thread([&] { onOther = MainThread::IsMainThread(); }).join();
    EXPECT_FALSE(onOther);
}

}  // namespace
