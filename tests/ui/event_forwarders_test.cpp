// Pointer forwarders: script functions on event-trigger entries, the drag
// agent's events, the long-press button and the polling input trigger,
// driven by injected input at frames of 1/64 s.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/ui/event_trigger.h"
#include "platform/script/runtime.h"
#include "platform/script/script_exception.h"
#include "tests/platform/engine/ui_test_support.h"
#include "ui/bind.h"
#include "ui/drag_agent.h"
#include "ui/input_event_trigger.h"
#include "ui/on_long_button.h"
#include "ui/ui_event_trigger.h"

namespace {

using engine::Vector2;
using engine::UI::EventTrigger;
using engine::UI::EventTriggerType;

constexpr Vector2 kCenter{540, 960};  // centre of every test object

// A UI fixture with a script runtime: scripts append to the global `log`
// and the engine's errors are kept.
class ForwarderTest : public ::testing::Test, public enginetest::UiFixture {
protected:
    // Bindings are registered before BindClasses and Start, and the helper functions come last
    // because DoString needs a running runtime. Hand stores its argument in the global obj, which
    // is how a C++ pointer reaches script text. The log listener keeps errors and exceptions only,
    // so plain messages never make errors non-empty.
    ForwarderTest() {
        RegisterUiBindings();
        rt.BindClasses();
        rt.Start();
        rt.DoString("log = {} function Note(s) log[#log + 1] = s end function Hand(o) obj = o end");
        engine::Debug::messageReceived().Add([this](const std::string& m, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Error || t == engine::LogType::Exception) errors.push_back(m);
        });
    }
    // Runs `code` with the global `obj` set to `o`.
    template <class T>
    void Run(T* o, const std::string& code) {
        // DoString takes only text, so the object goes in first as a call argument. The global obj
        // stays set after the run, until the next Run replaces it.
        rt.GetFunction("Hand").Call(o);
        rt.DoString(code);
    }
    // Reading also empties the script's log, so each check sees only what was noted since the
    // previous call. With nothing noted, the result is an empty string.
    std::string Log() {
        auto r = rt.DoString("local s = table.concat(log, ' ') log = {} return s");
        return r.at(0).AsString();
    }
    // Compares whole messages, so a message that merely contains the text is not counted.
    int Count(const std::string& error) const {
        int n = 0;
        for (const auto& e : errors) n += e == error;
        return n;
    }

    script::Runtime rt;
    std::vector<std::string> errors;
};

// ------------------------------------------------------------------ UIEventTrigger

class UIEventTriggerTest : public ForwarderTest {
protected:
    // EventTrigger and UIEventTrigger sit on the same object, and the tests look at events_ to see
    // which entries ui put into its list. The object is placed at the world origin, which is where
    // a tap at kCenter lands.
    UIEventTriggerTest() {
        auto* go = engine::GameObject::Create("Hit");
        go->AddComponent<engine::RectTransform>()->set_sizeDelta({100, 100});
        go->transform()->SetParent(root()->transform(), false);
        go->GetComponent<engine::RectTransform>()->set_position({0, 0, 0});
        events_ = go->AddComponent<EventTrigger>();
        ui = go->AddComponent<UIEventTrigger>();
        // Only f notes the pointer id, so "f-1" means f ran with the record of pointer -1. The
        // other two note just their names, which is enough to tell them apart and to show their
        // order.
        rt.DoString("f = function(e) Note('f' .. e.pointerId) end g = function(e) Note('g') end "
                    "h = function(e) Note('h') end");
    }
    UIEventTrigger* ui = nullptr;
    EventTrigger* events_ = nullptr;
};

// The second AddListener is refused with a logged error, and the first one stays in force. Two
// taps are made to show that each runs f once, and the single trigger shows that the refused call
// left no second entry behind.
TEST_F(UIEventTriggerTest, AFunctionAddedTwiceIsRefusedAndRunsOncePerEvent) {
    Run(ui, "obj:AddListener(4, f) obj:AddListener(4, f)");
    EXPECT_EQ(Count("LuaFunction allready exist!"), 1);
    Tap(kCenter);
    EXPECT_EQ(Log(), "f-1");
    Tap(kCenter);
    EXPECT_EQ(Log(), "f-1");
    ASSERT_EQ(events_->triggers().size(), 1u);
}

// All cases run on the same trigger object, one after another, so each has to start from an empty
// listener list. In the codes, type 4 is the click and type 2 the press that precedes it.
TEST_F(UIEventTriggerTest, ListOperations) {
    struct Case {
        const char* name;
        const char* code;
        const char* afterTap;  // what a click on the object runs
        const char* error;     // logged once, or ""
    };
    const Case cases[] = {
        {"set leaves exactly one", "obj:AddListener(4, f) obj:AddListener(4, g) obj:SetListener(4, h)", "h", ""},
        {"set on a new type makes the entry", "obj:SetListener(4, g)", "g", ""},
        {"remove takes the function out", "obj:AddListener(4, f) obj:AddListener(4, g) obj:RemoveListener(4, f)", "g", ""},
        {"remove on a type never used", "obj:AddListener(4, g) obj:RemoveListener(2, g)", "g", "UIEventTrigger, Entry not exist!"},
        {"remove of a function not held", "obj:AddListener(4, g) obj:RemoveListener(4, f)", "g", "LuaFunction not exist!"},
        {"remove all", "obj:AddListener(4, f) obj:AddListener(2, g) obj:RemoveAllListeners()", "", ""},
        {"nil adds nothing", "obj:AddListener(4, nil) obj:SetListener(4, nil)", "", ""},
        // Down comes before click within one tap.
        {"each type has its entry", "obj:AddListener(4, g) obj:AddListener(2, h)", "h g", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset comes before errors.clear(), so anything logged while emptying the list is not
        // counted against the case that follows.
        Run(ui, "obj:RemoveAllListeners()");
        errors.clear();
        Run(ui, c.code);
        Tap(kCenter);
        EXPECT_EQ(Log(), c.afterTap);
        // An empty string in the table means that no error at all may be logged; otherwise the
        // named one must appear exactly once.
        if (*c.error) EXPECT_EQ(Count(c.error), 1);
        else EXPECT_TRUE(errors.empty()) << errors.front();
    }
}

// Both sides of the range are tried, and RemoveListener as well as AddListener. The bad type
// reaches the script's caller as an exception, unlike a missing entry or function, which is only
// logged. The empty trigger list shows that the failed calls added nothing first.
TEST_F(UIEventTriggerTest, AnEventTypeOutsideTheTableIsAnError) {
    for (const char* code : {"obj:AddListener(17, f)", "obj:AddListener(-1, f)", "obj:RemoveListener(99, f)"}) {
        SCOPED_TRACE(code);
        EXPECT_THROW(Run(ui, code), script::ScriptException);
    }
    EXPECT_TRUE(events_->triggers().empty());
}

TEST_F(UIEventTriggerTest, AReleasedFunctionCallsNothing) {
    ui->AddListener(4, rt.GetFunction("f"));
    // The cast succeeds only for entries of the kind UIEventTrigger makes itself, and it gives
    // access to the functions held in dictFunc.
    auto entry = std::dynamic_pointer_cast<UIEventTrigger::TriggerEntry>(events_->triggers().at(0));
    ASSERT_TRUE(entry);
    // Releases the held function while its place in the list remains. The tap then finds an entry
    // whose function can no longer be called and must pass over it without logging an error.
    entry->dictFunc.at(0).first.Release();
    Tap(kCenter);
    EXPECT_EQ(Log(), "");
    EXPECT_TRUE(errors.empty());
}

TEST_F(UIEventTriggerTest, EntriesItDidNotMakeAreLeftAlone) {
    // An entry of the plain kind, as a template would set it.
    auto foreign = std::make_shared<EventTrigger::Entry>();
    // The foreign entry has the same event type as the one added below, so a search by eventID
    // alone would pick it up. The two entries have to be told apart by their kind.
    foreign->eventID = EventTriggerType::PointerClick;
    int foreignCalls = 0;
    foreign->callback.AddListener([&](engine::UI::BaseEventData&) { ++foreignCalls; });
    events_->triggers().push_back(foreign);

    Run(ui, "obj:AddListener(4, f)");
    ASSERT_EQ(events_->triggers().size(), 2u);  // its own entry beside the foreign one
    EXPECT_EQ(events_->triggers()[0], foreign);
    Tap(kCenter);
    EXPECT_EQ(Log(), "f-1");
    EXPECT_EQ(foreignCalls, 1);

    // Runs every way of taking functions out or replacing them in one go. Afterwards the trigger's
    // own entry is gone from the list, while the foreign one still has its listener and is called
    // by the next tap.
    Run(ui, "obj:RemoveListener(4, f) obj:SetListener(4, g) obj:RemoveAllListeners()");
    ASSERT_EQ(events_->triggers().size(), 1u);
    EXPECT_EQ(events_->triggers()[0], foreign);
    EXPECT_EQ(foreign->callback.listenerCount(), 1u);
    Tap(kCenter);
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(foreignCalls, 2);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The component's two entries, for types 4 and 0, must leave the list with it, since the
// EventTrigger lives on and would otherwise keep them. The foreign entry must survive.
TEST_F(UIEventTriggerTest, DestroyingItRemovesOnlyItsOwnEntries) {
    auto foreign = std::make_shared<EventTrigger::Entry>();
    events_->triggers().push_back(foreign);
    Run(ui, "obj:AddListener(4, f) obj:AddListener(0, g)");
    engine::DestroyImmediate(ui);
    ASSERT_EQ(events_->triggers().size(), 1u);
    EXPECT_EQ(events_->triggers()[0], foreign);
    // With the whole object: nothing left to touch, nothing fails.
    auto* go = events_->gameObject();
    // A fresh component with a live entry is needed here, because the first one is already
    // destroyed. This time the EventTrigger goes down together with it.
    go->AddComponent<UIEventTrigger>()->AddListener(4, rt.GetFunction("f"));
    engine::DestroyImmediate(go);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(UIEventTriggerTest, DrawsNothing) {
    // The flags are cleared first, so the checks below see only what the two script calls and the
    // colour change would set.
    ui->ClearDirty();
    Run(ui, "obj:SetVerticesDirty() obj:SetMaterialDirty()");
    ui->set_color(engine::Color::black());
    EXPECT_FALSE(ui->verticesDirty());
    EXPECT_FALSE(ui->materialDirty());
}

// ------------------------------------------------------------------ OnLongButton

class OnLongButtonTest : public ForwarderTest {
protected:
    OnLongButtonTest() {
        button = Add<FrameWorkUI::OnLongButton>(root(), "Long", kCenter);
        // The Face graphic is a child centred on the same point, so a pointer at kCenter has
        // something to hit, and the press is handled by the button above it.
        Add<engine::UI::Graphic>(button->gameObject(), "Face", kCenter);
        // The release note reads IsDragging while the event is being raised, so it shows the value
        // the listeners see. The global b stays set for tests that call the button from script
        // later.
        Run(button,
            "b = obj b.m_OnPressDown:Add(function() Note('down') end) "
            "b.onLongPressEvent:Add(function() Note('long') end) "
            "b.onPressUp:Add(function() Note('up:' .. tostring(b.IsDragging)) end)");
    }
    FrameWorkUI::OnLongButton* button = nullptr;
};

TEST_F(OnLongButtonTest, HoldingRepeatsTheLongPressOnceMoreThanTheIntervalHasPassed) {
    Press(kCenter);
    EXPECT_EQ(Log(), "down long");
    // 0.05 s is 3.2 frames: three frames are not more, the fourth is.
    std::vector<std::string> frames;
    // Three frames make 0.046875 s and four make 0.0625 s, so the fourth frame fires. The count
    // then starts again from zero: if the 0.0125 s left over were carried, the next long press
    // would come on frame 7 (0.059375 s) and not on frame 8.
    for (int i = 0; i < 8; ++i) {
        Frame();
        frames.push_back(Log());
    }
    EXPECT_EQ(frames, (std::vector<std::string>{"", "", "", "long", "", "", "", "long"}));
    Release(kCenter);
    EXPECT_EQ(Log(), "up:false");
    // Eight frames would bring two more repeats if the button still counted as held.
    Frame(8);
    EXPECT_EQ(Log(), "");
}

TEST_F(ForwarderTest, ReleasingAnOnLongButtonAfterADragBeganReportsDragging) {
    // The button takes no drag itself: the drag goes to a drag handler on it
    // or above it, and the release comes with the drag's end or, when the
    // drag is above, as soon as the drag takes the press over.
    struct Case {
        const char* name;
        bool agentAbove;
        const char* afterMove;
        const char* afterRelease;
    };
    const Case cases[] = {
        {"inside a dragging parent", true, "up:true", ""},
        {"with a drag agent of its own", false, "", "up:true"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* holder = Add<engine::UI::Graphic>(root(), "Holder", kCenter, {400, 400});
        if (c.agentAbove) holder->gameObject()->AddComponent<DragAgent>();
        auto* button = Add<FrameWorkUI::OnLongButton>(holder->gameObject(), "Long", kCenter);
        Add<engine::UI::Graphic>(button->gameObject(), "Face", kCenter);
        if (!c.agentAbove) button->gameObject()->AddComponent<DragAgent>();
        Run(button, "b = obj b.onPressUp:Add(function() Note('up:' .. tostring(b.IsDragging)) end)");

        Press(kCenter);
        // The 20 px move starts the drag. With the agent above, the button gets its release here
        // with IsDragging already true, and the real release later adds nothing. With its own
        // agent, nothing is noted until the pointer goes up.
        Move({kCenter.x + 20, kCenter.y});  // past the 10 px threshold, still on the button
        EXPECT_EQ(Log(), c.afterMove);
        Release({kCenter.x + 20, kCenter.y});
        EXPECT_EQ(Log(), c.afterRelease);
        // The next press starts clean.
        Tap(kCenter);
        EXPECT_EQ(Log(), "up:false");
        // Every case builds its objects at the same centre, so the old ones must go at once or
        // they could take the next case's press.
        engine::DestroyImmediate(holder->gameObject());
    }
}

TEST_F(OnLongButtonTest, LeavingTheButtonEndsThePressWithoutARelease) {
    Press(kCenter);
    // The press began on the button and moves 300 px away from it. Log() then throws away whatever
    // has been noted so far, so only later repeats would show.
    Move({kCenter.x + 300, kCenter.y});
    Log();
    // Ten frames are 0.15625 s, enough for two repeats if the press were still running.
    Frame(10);
    EXPECT_EQ(Log(), "");
    EXPECT_FALSE(button->IsPointDown());
}

TEST_F(OnLongButtonTest, ScriptsMayReportEventsThemselves) {
    // The first call notes both down and long, just as an injected press does. OnBeginDrag alone
    // does not make IsDragging true, which is why the release reports false.
    rt.DoString("local e = PointerEventData.New() b:OnPointerDown(e) b:OnBeginDrag(e) b:OnPointerUp(e)");
    // No pointer of id -1 is dragging in the event system.
    EXPECT_EQ(Log(), "down long up:false");
    EXPECT_THROW(rt.DoString("b:OnPointerDown(nil)"), script::ScriptException);
}

TEST_F(OnLongButtonTest, EnablingEndsAPress) {
    Press(kCenter);
    // The pointer is never released here. Switching the component off and on has to be enough to
    // stop the repeats, even though the finger is still down.
    button->set_enabled(false);
    button->set_enabled(true);
    Log();
    Frame(10);
    EXPECT_EQ(Log(), "");
}

// ------------------------------------------------------------------ DragAgent

TEST_F(ForwarderTest, DragAgentHandsTheDragRecordsToItsEvents) {
    auto* agent = Add<DragAgent>(root(), "Agent", kCenter);
    Add<engine::UI::Graphic>(agent->gameObject(), "Face", kCenter);
    // The second agent is 300 px to the right and serves as the drop target. The drop goes to the
    // agent under the pointer, while begin, drag and end go to the one where the drag started.
    auto* drop = Add<DragAgent>(root(), "Drop", {kCenter.x + 300, kCenter.y});
    Add<engine::UI::Graphic>(drop->gameObject(), "Face", {kCenter.x + 300, kCenter.y});
    Run(agent,
        "obj.onBeginDragHandler:Add(function(e) Note('begin' .. e.pointerId) end) "
        "obj.onDragHandler:Add(function(e) Note('drag') end) "
        "obj.onEndDragHandler:Add(function(e) Note('end') end)");
    Run(drop, "obj.onDropHandle:Add(function(e) Note('drop') end)");
    Press(kCenter);
    // This first move is already past the drag threshold, so it gives both the begin and the first
    // drag. The second move gives only a drag, and on release the drop comes before the end.
    Move({kCenter.x + 150, kCenter.y});
    Move({kCenter.x + 300, kCenter.y});
    Release({kCenter.x + 300, kCenter.y});
    EXPECT_EQ(Log(), "begin-1 drag drag drop end");
    // A script call without a record, or on events without listeners, does nothing.
    Run(agent, "obj:OnDrag(nil) obj:OnDrop(PointerEventData.New())");
    EXPECT_EQ(Log(), "");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// ------------------------------------------------------------------ InputEventTrigger

TEST_F(ForwarderTest, InputEventTriggerPollsThePrimaryPointer) {
    auto* poll = engine::GameObject::Create("Poll")->AddComponent<InputEventTrigger>();
    // On(name) makes a function that notes its name and all its arguments, joined by commas. The
    // %g format prints 10.0 as 10 and 1.5 as 1.5, so the expected texts need no trailing zeros.
    rt.DoString("function On(name) return function(...) local t = {name} "
                "for _, v in ipairs({...}) do t[#t + 1] = string.format('%g', v) end Note(table.concat(t, ',')) end end "
                "down, drag, click, scroll = On('down'), On('drag'), On('click'), On('scroll')");
    poll->AddEvent(EventTriggerType::PointerDown, rt.GetFunction("down"));
    // GetFunction is called anew, yet the second handle is recognised as the same script function
    // and refused. RemoveEvent further down relies on the same comparison.
    poll->AddEvent(EventTriggerType::PointerDown, rt.GetFunction("down"));
    EXPECT_EQ(Count("Event Func Allready Exist, EventType = PointerDown"), 1);
    poll->AddEvent(EventTriggerType::Drag, rt.GetFunction("drag"));
    poll->AddEvent(EventTriggerType::PointerClick, rt.GetFunction("click"));
    poll->AddEvent(EventTriggerType::Scroll, rt.GetFunction("scroll"));
    // A frame without input. Anything it noted would turn up in front of the first step's expected
    // text.
    Frame();

    struct Step {
        const char* name;
        void (*act)();
        const char* expect;
    };
    // The steps build on each other and cannot be reordered. The small move reports nothing, yet
    // the next delta starts from it: the drag gives 12 - 10.5 = 1.5, not the 2 px from the press.
    // A release after a drag is no click, while one without a move is.
    const Step steps[] = {
        {"press", [] { engine::InputInjector::PointerDown(-1, {10, 10}); }, "down,10,10"},
        // 0.25 squared px from the press is no drag yet.
        {"small move", [] { engine::InputInjector::PointerMove(-1, {10.5f, 10}); }, ""},
        {"drag", [] { engine::InputInjector::PointerMove(-1, {12, 10}); }, "drag,1.5,0"},
        {"drag on", [] { engine::InputInjector::PointerMove(-1, {12, 14}); }, "drag,0,4"},
        {"release after a drag", [] { engine::InputInjector::PointerUp(-1, {12, 14}); }, ""},
        {"press again", [] { engine::InputInjector::PointerDown(-1, {20, 30}); }, "down,20,30"},
        {"release clicks", [] { engine::InputInjector::PointerUp(-1, {20, 30}); }, "click,20,30"},
        {"wheel", [] { engine::InputInjector::Scroll({0, -2}); }, "scroll,-2"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        Frame();
        EXPECT_EQ(Log(), s.expect);
    }
    poll->RemoveEvent(EventTriggerType::PointerDown, rt.GetFunction("down"));
    engine::InputInjector::PointerDown(-1, {1, 1});
    Frame();
    EXPECT_EQ(Log(), "");
    // The press position is recorded even though no function is left for PointerDown.
    EXPECT_EQ(poll->lastPos.x, 1);
}

}  // namespace
