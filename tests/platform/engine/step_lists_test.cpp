// Components that start or stop getting a per-frame step while a step runs:
// whoever sits after the one acting sees the change in that same walk, whoever
// sits before it from the next walk on, and the order of adding holds after
// any number of changes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine_test_util.h"
#include "platform/engine/player.h"

using namespace engine;
using enginetest::Calls;
using enginetest::Recorder;

namespace {

enum class Step { Fixed, Update, Late, GUI };
const char* const kStepNames[] = {"FixedUpdate", "Update", "LateUpdate", "OnGUI"};

// Acts once, inside its first call of `step` in the frame it is armed.
struct Actor : Recorder {
    Step step = Step::Update;
    std::function<void()> action;
    void Act(Step s) {
        if (s != step || !action) return;
        auto a = std::move(action);
        action = nullptr;
        a();
    }
    void FixedUpdate() override { Recorder::FixedUpdate(), Act(Step::Fixed); }
    void Update() override { Recorder::Update(), Act(Step::Update); }
    void LateUpdate() override { Recorder::LateUpdate(), Act(Step::Late); }
    void OnGUI() override { Recorder::OnGUI(), Act(Step::GUI); }
};

class StepListsTest : public ::testing::Test {
protected:
    void SetUp() override { Calls().clear(); }
    std::vector<std::string> Take() {
        auto c = Calls();
        Calls().clear();
        return c;
    }
    Player player;
};

TEST_F(StepListsTest, ChangesFromInsideEachStepReachLaterComponentsInTheSameWalk) {
    enum Who { kEarlier = 0, kSelf = 1, kLater = 2, kNew = 3 };  // X, A, Y, Z
    struct Action {
        const char* name;
        Who who;
        bool startsOff;                  // the target is disabled before the frame
        bool tickAfter;                  // the target gets steps for the rest of the frame
        std::vector<const char*> at;     // callbacks of the action itself ("T" the target)
        std::vector<const char*> atEnd;  // callbacks at the frame's end
    };
    const std::vector<Action> actions = {
        {"disable", kEarlier, false, false, {"T.OnDisable"}, {}},
        {"disable", kLater, false, false, {"T.OnDisable"}, {}},
        {"disable", kSelf, false, false, {"T.OnDisable"}, {}},
        {"enable", kEarlier, true, true, {"T.OnEnable"}, {}},
        {"enable", kLater, true, true, {"T.OnEnable"}, {}},
        // Off and on again inside the same call: back in its old place.
        {"disable and enable", kEarlier, false, true, {"T.OnDisable", "T.OnEnable"}, {}},
        {"disable and enable", kLater, false, true, {"T.OnDisable", "T.OnEnable"}, {}},
        {"destroy now", kEarlier, false, false, {"T.OnDisable", "T.OnDestroy"}, {}},
        {"destroy now", kLater, false, false, {"T.OnDisable", "T.OnDestroy"}, {}},
        {"destroy at frame end", kLater, false, true, {}, {"T.OnDisable", "T.OnDestroy"}},
        {"deactivate object", kEarlier, false, false, {"T.OnDisable"}, {}},
        {"deactivate object", kLater, false, false, {"T.OnDisable"}, {}},
        // Not started yet: its first steps come the next frame, after Start.
        {"add", kNew, false, false, {"T.Awake", "T.OnEnable"}, {}},
    };
    static const char* const kNames[] = {"X", "A", "Y", "Z"};
    // 0.04 s: two fixed steps; OnGUI walks for a layout and a repaint event.
    const Step walks[] = {Step::Fixed, Step::Fixed, Step::Update, Step::Late, Step::GUI, Step::GUI};
    for (int step = 0; step < 4; ++step) {
        for (const Action& a : actions) {
            static const char* const kWho[] = {"earlier", "itself", "later", "new"};
            SCOPED_TRACE(std::string(kStepNames[step]) + ": " + a.name + " " + kWho[a.who]);
            Player local;
            Recorder* comps[3] = {GameObject::Create("X")->AddComponent<Recorder>(), nullptr, nullptr};
            auto* actor = GameObject::Create("A")->AddComponent<Actor>();
            comps[1] = actor;
            comps[2] = GameObject::Create("Y")->AddComponent<Recorder>();
            Recorder* target = a.who == kNew ? nullptr : comps[a.who];
            local.Frame(0.04);  // all started
            if (a.startsOff) {
                target->set_enabled(false);
                local.Frame(0.04);  // a whole frame off: it has left the lists
            }
            Take();

            bool ticking[4] = {true, true, true, false};
            if (a.startsOff) ticking[a.who] = false;
            actor->step = static_cast<Step>(step);
            const std::string name = a.name;
            actor->action = [&] {
                if (name == "add") GameObject::Create("Z")->AddComponent<Recorder>();
                else if (name == "enable") target->set_enabled(true);
                else if (name == "disable and enable") target->set_enabled(false), target->set_enabled(true);
                else if (name == "destroy now") DestroyImmediate(target);
                else if (name == "destroy at frame end") Destroy(target);
                else if (name == "deactivate object") target->gameObject()->SetActive(false);
                else target->set_enabled(false);
            };
            auto call = [](int i, Step w) { return std::string(kNames[i]) + "." + kStepNames[static_cast<int>(w)]; };
            auto named = [&](const char* c) { return std::string(kNames[a.who]) + std::string(c).substr(1); };

            // The walks before the acting one as things were; in the acting
            // walk the change shows from the one after the actor on; in the
            // walks after it, throughout.
            std::vector<std::string> expected;
            bool acted = false;
            for (Step w : walks) {
                const bool acting = !acted && static_cast<int>(w) == step;
                for (int i = 0; i < 4; ++i) {
                    const bool on = acting && i == a.who && i > kSelf ? a.tickAfter : ticking[i];
                    if (on) expected.push_back(call(i, w));
                    if (acting && i == kSelf)
                        for (const char* c : a.at) expected.push_back(named(c));
                }
                if (acting) {
                    ticking[a.who] = a.tickAfter;
                    acted = true;
                }
            }
            for (const char* c : a.atEnd) expected.push_back(named(c));
            local.Frame(0.04);
            EXPECT_EQ(Take(), expected);

            // The next frame: everyone still ticking, in the order of adding.
            if (a.who == kNew) ticking[kNew] = true;
            if (!a.atEnd.empty()) ticking[a.who] = false;
            expected.clear();
            if (a.who == kNew) expected.push_back("Z.Start");
            for (Step w : walks)
                for (int i = 0; i < 4; ++i)
                    if (ticking[i]) expected.push_back(call(i, w));
            local.Frame(0.04);
            EXPECT_EQ(Take(), expected);
        }
    }
}

}  // namespace
