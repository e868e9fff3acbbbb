// Panels bind script functions to their children's clicks, long presses,
// presses, toggles, typewriter ends and drags, release the click functions with the panel, and the idle panel
// manager makes and closes panels from loaded templates.
#include "ui/lua_behaviour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app_const.h"
#include "core/bind.h"
#include "platform/base/json.h"
#include "platform/engine/bundle_file.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/toggle.h"
#include "platform/script/runtime.h"
#include "platform/script/ui_core_bindings.h"
#include "tests/platform/engine/ui_test_support.h"
#include "ui/bind.h"
#include "ui/on_long_button.h"
#include "ui/panel_manager.h"
#include "ui/text_effects.h"

namespace {

using AppFramework::LuaBehaviour;
using AppFramework::OnDragEvent;
using engine::Vector2;

// Base for the panel tests: one live scene with a panel named Panel that carries the LuaBehaviour,
// a button on it, and a started script runtime. A test binds through the script global lb, sends
// input with the UiFixture helpers and then reads back what the script functions recorded in
// calls. Building a new fixture for each table row keeps bindings from leaking between rows.
class PanelFixture : public enginetest::UiFixture {
public:
    PanelFixture() {
        engine::Debug::ResetForTests();
        engine::Debug::messageReceived().Add([this](const std::string& m, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Error || t == engine::LogType::Exception) errors.push_back(m);
            if (t == engine::LogType::Warning) warnings.push_back(m);
        });
        // The class bindings are registered before BindClasses hands them to the runtime, and both
        // come before the first Eval, which already uses GameObject and AppFramework.LuaBehaviour
        // by name.
        RegisterCoreBindings();
        script::RegisterUICoreBindings();
        RegisterUiBindings();
        rt.BindClasses();
        rt.Start();
        panel = engine::GameObject::Create("Panel");
        panel->AddComponent<engine::RectTransform>();
        panel->transform()->SetParent(root()->transform(), false);
        behaviour = panel->AddComponent<LuaBehaviour>();
        auto* b = Add(panel, "Button", kButtonAt);
        button = b->gameObject()->AddComponent<engine::UI::Button>();
        // These are script globals, so later chunks passed to Eval can use them. fn(tag) makes a
        // new closure on each call, which appends for example 'a:Button'. It swallows extra
        // arguments through '...', so the same helper serves clicks, long presses and press
        // reports.
        Eval(R"(
            lb = GameObject.Find('Panel'):GetComponent('AppFramework.LuaBehaviour')
            button = GameObject.Find('Button')
            calls = {}
            function fn(tag) return function(go, ...) calls[#calls + 1] = tag .. ':' .. go.name end end
        )");
    }
    // The log handler captures this and writes into errors and warnings, so the log state is reset
    // in the destructor body, while those members still exist.
    ~PanelFixture() { engine::Debug::ResetForTests(); }

    // Runs a chunk and keeps just its first result. A chunk that returns nothing gives a default
    // Value. For 'return pcall(...)' the first result is the success flag, and the error message
    // behind it is dropped.
    script::Value Eval(const std::string& code) {
        auto r = rt.DoString(code);
        return r.empty() ? script::Value() : r[0];
    }
    // The joined text keeps the order of the calls, so one comparison checks which functions ran,
    // how often and in what order. An empty string means that none ran.
    std::string Calls() { return Eval("return table.concat(calls, ',')").AsString(); }
    void ClickButton() { Tap(kButtonAt); }

    static constexpr Vector2 kButtonAt{540, 960};
    script::Runtime rt;
    engine::GameObject* panel = nullptr;
    LuaBehaviour* behaviour = nullptr;
    engine::UI::Button* button = nullptr;
    std::vector<std::string> errors, warnings;
};

// Each row runs its script on a fresh panel and clicks the button once. The click shows which
// listeners are attached to the Button, while buttons() shows what the panel still holds for it.
// The two can differ: after adding twice both functions hear the click, yet there is one entry.
TEST(LuaBehaviourTest, ClickBindingsFollowTheirOperations) {
    struct Case {
        const char* name;
        const char* script;      // run after the fixture's set-up
        const char* calls;       // what one click then reaches
        int keys;                // entries in buttons
        // Read only when the entry exists. In the rows with keys 0 the lookup below finds nothing
        // and this value plays no part.
        bool keyHoldsFunction;   // the Button's entry, when there is one
    };
    const Case cases[] = {
        {"one click function", "lb:AddClick(button, fn('a'))", "a:Button", 1, true},
        // Two listeners; the map keeps only the second.
        {"added twice", "lb:AddClick(button, fn('a')); lb:AddClick(button, fn('b'))", "a:Button,b:Button", 1, true},
        {"removed then added", "lb:AddClick(button, fn('a')); lb:RemoveClick(button); lb:AddClick(button, fn('b'))",
         "b:Button", 1, true},
        {"all listeners removed", "lb:AddClick(button, fn('a')); lb:RemoveAllListeners(button)", "", 1, false},
        // RemoveClick finds no function under the key and leaves it.
        {"remove after remove-all", "lb:AddClick(button, fn('a')); lb:RemoveAllListeners(button); lb:RemoveClick(button)",
         "", 1, false},
        {"clear skips an empty key", "lb:AddClick(button, fn('a')); lb:RemoveAllListeners(button); lb:ClearClick()", "",
         0, false},
        {"nil function binds nothing", "lb:AddClick(button, nil)", "", 0, false},
        {"nil object binds nothing", "lb:AddClick(nil, fn('a')); lb:RemoveClick(nil); lb:RemoveAllListeners(nil)", "",
         0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelFixture f;
        f.Eval(c.script);
        f.ClickButton();
        EXPECT_EQ(f.Calls(), c.calls);
        EXPECT_EQ(f.behaviour->buttons().size(), static_cast<size_t>(c.keys));
        // The map is keyed by the instance id of the button's game object, not by its name or by
        // the Button component.
        auto it = f.behaviour->buttons().find(f.button->gameObject()->GetInstanceID());
        if (it != f.behaviour->buttons().end()) {
            EXPECT_EQ(static_cast<bool>(it->second.fn), c.keyHoldsFunction);
        }
        EXPECT_TRUE(f.errors.empty());
    }
}

// The panel and its button stay alive here, so the click still arrives. A listener left on the
// Button would show up in calls, or in errors if it ran a function already released.
TEST(LuaBehaviourTest, AClickAfterClearClickOnALivePanelCallsNothing) {
    PanelFixture f;
    f.Eval("lb:AddClick(button, fn('a')); lb:ClearClick()");
    EXPECT_TRUE(f.behaviour->buttons().empty());
    f.ClickButton();
    EXPECT_EQ(f.Calls(), "");
    // The streamed part is evaluated only when the expectation fails, and then errors has an
    // element, so front() is not called on an empty vector.
    EXPECT_TRUE(f.errors.empty()) << f.errors.front();
}

TEST(LuaBehaviourTest, DestroyingThePanelReleasesEveryHeldFunction) {
    PanelFixture f;
    auto* other = f.Add(f.panel, "Other", {100, 100});
    other->gameObject()->AddComponent<engine::UI::Button>();
    f.Eval("lb:AddClick(button, fn('a')); lb:AddClick(GameObject.Find('Other'), fn('b'))");
    // Copies are taken before the destroy because the map goes away with the panel. They turn null
    // afterwards, which shows that a release reaches each handle to the function and not just the
    // map's own entry.
    std::vector<script::ScriptFunction> held;
    for (const auto& [id, e] : f.behaviour->buttons()) held.push_back(e.fn);
    ASSERT_EQ(held.size(), 2u);
    engine::Destroy(f.panel);
    f.Frame();
    for (const auto& fn : held) EXPECT_TRUE(fn.IsNull());
    EXPECT_TRUE(f.errors.empty());
}

// The object named Bare has none of the components that these operations look for. Each operation
// has to raise a script error, which pcall turns into false, and must not leave an entry in
// buttons() behind.
TEST(LuaBehaviourTest, AMissingComponentFailsTheScriptAndBindsNothing) {
    PanelFixture f;
    f.Add(f.panel, "Bare", {100, 100});
    const char* const ops[] = {"AddClick", "AddValueChanged", "AddDragEvent", "AddLongClick", "AddPress",
                               "AddTextWriterFinish"};
    for (const char* op : ops) {
        SCOPED_TRACE(op);
        // Builds for example "return pcall(function() lb:AddClick(GameObject.Find('Bare'),
        // fn('x')) end)". The pcall sits inside the chunk, so the failure comes back as a value
        // and the loop can go on to the next operation.
        auto r = f.Eval(std::string("return pcall(function() lb:") + op + "(GameObject.Find('Bare'), fn('x')) end)");
        EXPECT_FALSE(r.AsBool());
    }
    EXPECT_TRUE(f.behaviour->buttons().empty());
    // Removing long events checks for the component instead of failing.
    EXPECT_TRUE(f.Eval("return pcall(function() lb:RemoveAllLongEvent(GameObject.Find('Bare')) end)").AsBool());
}

// A held object with an OnLongButton repeating every 0.05 s: at 64 frames a
// second, a repetition falls on every fourth frame after the press.
TEST(LuaBehaviourTest, LongPressAndPressBindingsFollowTheirOperations) {
    struct Case {
        const char* name;
        const char* script;  // run after the fixture's set-up, with `hold` found
        const char* calls;   // what a press held for 8 frames then reaches
    };
    const Case cases[] = {
        // Once at the press, then on frames 4 and 8.
        {"long press repeats", "lb:AddLongClick(hold, fn('long'))", "long:Hold,long:Hold,long:Hold"},
        {"press and release",
         "lb:AddPress(hold, function(go, down) calls[#calls + 1] = go.name .. ':' .. tostring(down) end)",
         "Hold:true,Hold:false"},
        // The press report comes before the long press that the same press starts.
        {"both", "lb:AddLongClick(hold, fn('long')); lb:AddPress(hold, fn('press'))",
         "press:Hold,long:Hold,long:Hold,long:Hold,press:Hold"},
        {"all long events removed",
         "lb:AddLongClick(hold, fn('long')); lb:AddPress(hold, fn('press')); lb:RemoveAllLongEvent(hold)", ""},
        {"removed then added", "lb:AddLongClick(hold, fn('a')); lb:RemoveAllLongEvent(hold); lb:AddPress(hold, fn('b'))",
         "b:Hold,b:Hold"},
        {"nil function binds nothing", "lb:AddLongClick(hold, nil); lb:AddPress(hold, nil)", ""},
        {"nil object does nothing", "lb:AddLongClick(nil, fn('a')); lb:AddPress(nil, fn('a')); lb:RemoveAllLongEvent(nil)",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelFixture f;
        auto* held = f.Add(f.panel, "Hold", {300, 300})->gameObject()->AddComponent<FrameWorkUI::OnLongButton>();
        // The lookup is put in front of the row's script in the same chunk, so hold is set before
        // the first binding call uses it.
        f.Eval(std::string("hold = GameObject.Find('Hold'); ") + c.script);
        f.Press({300, 300});
        // At 64 frames a second 0.05 s is 3.2 frames, so a repetition has to wait for the fourth.
        // Eight frames hold two of them, which with the call at the press itself makes the three
        // 'long:Hold' entries.
        f.Frame(8);
        // The release produces the second press report, the one with false. That is why rows with
        // a press binding expect it twice, and why the row with both bindings ends in
        // 'press:Hold'.
        f.Release({300, 300});
        EXPECT_EQ(f.Calls(), c.calls);
        EXPECT_FALSE(held->IsPointDown());
        EXPECT_TRUE(f.errors.empty()) << f.errors.front();
    }
}

// A released function is not the same case as nil: the handle is a real object, but the function
// behind it is gone. AddLongClick and AddPress have to notice this when binding, before any input
// arrives.
TEST(LuaBehaviourTest, AReleasedFunctionBindsNothing) {
    PanelFixture f;
    f.Add(f.panel, "Hold", {300, 300})->gameObject()->AddComponent<FrameWorkUI::OnLongButton>();
    script::ScriptFunction gone = f.Eval("return fn('gone')").AsFunction();
    gone.Release();
    f.behaviour->AddLongClick(engine::GameObject::Find("Hold"), gone);
    f.behaviour->AddPress(engine::GameObject::Find("Hold"), gone);
    // The event lists are inspected directly, because an empty calls list alone could not tell a
    // skipped binding from a listener that was added and then did nothing.
    EXPECT_TRUE(engine::GameObject::Find("Hold")->GetComponent<FrameWorkUI::OnLongButton>()->m_OnLongpress.empty());
    EXPECT_TRUE(engine::GameObject::Find("Hold")->GetComponent<FrameWorkUI::OnLongButton>()->m_OnPressDown.empty());
    f.Press({300, 300});
    f.Release({300, 300});
    EXPECT_EQ(f.Calls(), "");
}

// A later AddTextWriterFinish replaces the earlier function, where AddClick adds a second
// listener. The final call with nil changes nothing, so 'b' stays bound and is the one that hears
// the end.
TEST(LuaBehaviourTest, OnlyTheLastTypewriterFinishHearsTheTextWrittenOut) {
    PanelFixture f;
    auto* writer = f.Add<engine::UI::Text>(f.panel, "Writer", {300, 300})->gameObject()->AddComponent<TypeTextWriter>();
    writer->fSpeed = 64;  // one unit a frame
    f.Eval("writer = GameObject.Find('Writer'); lb:AddTextWriterFinish(writer, fn('a')); "
           "lb:AddTextWriterFinish(writer, fn('b')); lb:AddTextWriterFinish(writer, nil)");
    writer->StartEffect("abc");
    // Three frames write the three letters without reporting the end; the report falls within the
    // next three. Checking in both places catches a finish that comes too early as well as one
    // that does not come.
    f.Frame(3);
    EXPECT_EQ(f.Calls(), "");
    f.Frame(3);
    EXPECT_EQ(f.Calls(), "b:Writer");
    EXPECT_FALSE(writer->IsWriting());
    EXPECT_TRUE(f.errors.empty()) << f.errors.front();
}

TEST(LuaBehaviourTest, ToggleChangesReachTheScriptWithTheNewValue) {
    PanelFixture f;
    auto* g = f.Add(f.panel, "Switch", {300, 300});
    auto* toggle = g->gameObject()->AddComponent<engine::UI::Toggle>();
    // The value goes through tostring because Lua cannot concatenate a boolean. Without it the
    // listener would raise an error and record nothing.
    f.Eval("lb:AddValueChanged(GameObject.Find('Switch'), function(go, on) calls[#calls + 1] = go.name .. tostring(on) end)");
    f.Tap({300, 300});
    f.Tap({300, 300});
    // A new Toggle starts switched on, so the first tap reports false and the second true, which
    // also leaves isOn() true at the end.
    EXPECT_EQ(f.Calls(), "Switchfalse,Switchtrue");
    EXPECT_TRUE(toggle->isOn());
}

// A scroll view of 400 x 400 around the screen centre, its content three
// times as high, and a draggable item on the content.
class DragFixture : public PanelFixture {
public:
    // The item lies at the centre of the view, so a press at (540, 960) hits it. The parts are
    // nested before the first frame, because the item looks for its scroll view among its parents
    // when it starts.
    DragFixture() {
        auto* view = Add(panel, "View", {540, 960}, {400, 400});
        scroll = view->gameObject()->AddComponent<engine::UI::ScrollRect>();
        // With sideways movement off, the vertical offset alone tells whether a drag moved the
        // content.
        scroll->set_horizontal(false);
        auto* contentGo = engine::GameObject::Create("Content");
        content = contentGo->AddComponent<engine::RectTransform>();
        contentGo->transform()->SetParent(view->transform(), false);
        content->set_sizeDelta({400, 1200});
        scroll->set_content(content);
        item = Add(contentGo, "Item", {540, 960})->gameObject()->AddComponent<OnDragEvent>();
        Frame();  // starts: the item finds the view
        // Each report becomes name, state and pointer id, for example 'Item0@-1'. State 0 marks
        // the begin of a drag, 1 a move and 2 the end.
        Eval(R"(
            item = GameObject.Find('Item')
            lb:AddDragEvent(item, function(go, state, e) calls[#calls + 1] = go.name .. state .. '@' .. e.pointerId end)
        )");
    }
    // This is 0 as long as no drag has moved the content, so tests compare it with 0 to see
    // whether the view was reached.
    float ContentY() const { return content->anchoredPosition().y; }
    engine::UI::ScrollRect* scroll = nullptr;
    engine::RectTransform* content = nullptr;
    OnDragEvent* item = nullptr;
};

// The press alone reports nothing. The first move gives both the begin and a drag report, the
// second move another drag, and the release the end, hence the states 0, 1, 1, 2. Ids -1 and 0
// both count as the first pointer.
TEST(OnDragEventTest, TheFirstPointerDragsTheViewAndTellsTheScript) {
    for (int id : {-1, 0}) {
        SCOPED_TRACE(id);
        DragFixture f;
        EXPECT_EQ(f.item->scrollView.get(), f.scroll);
        EXPECT_TRUE(f.item->autoFind());
        f.Press({540, 960}, id);
        f.Move({540, 1000}, id);  // the drag begins where the pointer is now
        f.Move({540, 1040}, id);
        f.Release({540, 1040}, id);
        const std::string p = "@" + std::to_string(id);
        EXPECT_EQ(f.Calls(), "Item0" + p + ",Item1" + p + ",Item1" + p + ",Item2" + p);
        EXPECT_NE(f.ContentY(), 0);
    }
}

// Id 1 is turned away because of its number, even though no other pointer is down. The script and
// the scroll view are both left out, so neither sees half a drag.
TEST(OnDragEventTest, ASecondFingerReachesNeitherScriptNorView) {
    DragFixture f;
    f.Press({540, 960}, 1);
    f.Move({540, 1000}, 1);
    f.Release({540, 1000}, 1);
    EXPECT_EQ(f.Calls(), "");
    EXPECT_EQ(f.ContentY(), 0);
}

TEST(OnDragEventTest, ADragOffEveryElementStillReportsButNoLongerMovesTheView) {
    DragFixture f;
    f.Press({540, 960});
    f.Move({540, 1000});
    f.Move({540, 1040});
    // Remembered while the pointer is still on the view, which reaches from 760 to 1160 in height.
    // The later moves to 1500 and 1600 lie outside it and must leave this exact value standing.
    const float onUi = f.ContentY();
    EXPECT_NE(onUi, 0);
    f.Move({540, 1500});  // above the view: nothing under the pointer
    f.Move({540, 1600});
    EXPECT_EQ(f.ContentY(), onUi);
    EXPECT_EQ(f.Calls(), "Item0@-1,Item1@-1,Item1@-1,Item1@-1,Item1@-1");
}

// AddDragEvent replaces the function bound before it. The fixture has already bound one, so a list
// without any 'Item' entries shows that it no longer hears the drag.
TEST(OnDragEventTest, OnlyTheLastDragListenerHears) {
    DragFixture f;
    f.Eval("lb:AddDragEvent(item, function(go, state) calls[#calls + 1] = 'second' .. state end)");
    f.Press({540, 960});
    f.Move({540, 1000});
    f.Release({540, 1000});
    EXPECT_EQ(f.Calls(), "second0,second1,second2");
}

// The late object sits below the fixture's own view, which an automatic search would find, while
// the view set by hand is no parent of it. Ending up with the latter proves that the search was
// skipped.
TEST(OnDragEventTest, AScrollViewSetByHandIsKept) {
    DragFixture f;
    auto* other = engine::GameObject::Create("Other")->AddComponent<engine::UI::ScrollRect>();
    auto* go = engine::GameObject::Create("Late");
    // The object is inactive while the component is added, so enabling waits until
    // set_draggablePanel has been called. On an active object the hand-over would already have run
    // with nothing set.
    go->SetActive(false);
    go->transform()->SetParent(f.content->transform(), false);
    auto* handSet = go->AddComponent<OnDragEvent>();
    handSet->set_draggablePanel(other);  // moved into scrollView when enabled
    go->SetActive(true);
    f.Frame();
    EXPECT_EQ(handSet->scrollView.get(), other);
    EXPECT_EQ(handSet->scroll(), other);
    EXPECT_FALSE(handSet->autoFind());
}

// Answers each request at once with the objects set for it.
class FakePanelManager : public AppFramework::PanelManager {
public:
    std::vector<std::string> requests;
    std::vector<engine::Ref<engine::Object>> answer;
    // Filled instead of being called while hold is true. A test can move it out and run it later,
    // even after the manager is gone.
    Loaded pending;
    bool hold = false;

protected:
    // The answer comes inside the request, so CreatePanel has finished its work when it returns
    // and the tests can look at the result without running a frame. The recorded path is the one
    // CreatePanel built, in lower case and with the extension.
    void RequestAsset(const std::string& loadPath, Loaded done) override {
        requests.push_back(loadPath);
        if (hold) pending = std::move(done);
        else done(answer);
    }
};

// Adds the roots that the manager puts panels under, a template object and the manager itself.
// There is no root for the foremost layer, so tests can also see that a missing one leaves
// foremostParent() null.
class PanelManagerFixture : public PanelFixture {
public:
    PanelManagerFixture() {
        auto* top = engine::GameObject::Create("UIRoot");
        pop = engine::GameObject::Create("PopRoot");
        pop->set_tag("PopRoot");
        pop->transform()->SetParent(top->transform(), false);
        engine::GameObject::Create("GuideRoot")->transform()->SetParent(top->transform(), false);
        prefab = engine::GameObject::Create("ShopPanel");
        // Position and scale are set away from their defaults, so that the copy's zero position
        // and unit scale can come only from CreatePanel and not from the template.
        prefab->transform()->set_localPosition({5, 6, 7});
        prefab->transform()->set_localScale({2, 2, 2});
        manager = engine::GameObject::Create("Application")->AddComponent<FakePanelManager>();
        manager->answer = {engine::Ref<engine::Object>(prefab)};
    }
    engine::GameObject* pop = nullptr;
    engine::GameObject* prefab = nullptr;
    FakePanelManager* manager = nullptr;
};

// Layer 2 selects the PopRoot object. The file path is lower-cased for the request, but the copy
// is named plain ShopPanel, without a clone suffix, and the warning repeats the path as the caller
// wrote it.
TEST(PanelManagerTest, CreatePanelMakesTheCopyUnderItsLayerAndCloseDestroysIt) {
    PanelManagerFixture f;
    f.manager->CreatePanel("UI/ShopPanel", 2, f.Eval("return function(p) calls[#calls + 1] = p.name end").AsFunction());
    ASSERT_EQ(f.manager->requests, std::vector<std::string>{"ui/shoppanel" + AppFramework::AppConst::ExtName()});
    EXPECT_EQ(f.Calls(), "ShopPanel");
    engine::Transform* made = f.pop->transform()->Find("ShopPanel");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->gameObject(), f.prefab);
    EXPECT_EQ(made->gameObject()->layer(), engine::LayerMask::NameToLayer("UI"));
    EXPECT_EQ(made->localScale(), engine::Vector3::one());
    EXPECT_EQ(made->localPosition(), engine::Vector3{});
    EXPECT_NE(made->gameObject()->GetComponent<LuaBehaviour>(), nullptr);
    ASSERT_EQ(f.warnings.size(), 1u);
    EXPECT_EQ(f.warnings[0], "CreatePanel::>> UI/ShopPanel " + f.prefab->ToString());
    EXPECT_EQ(f.manager->guideParent()->name(), "GuideRoot");
    EXPECT_EQ(f.manager->foremostParent(), nullptr);

    // The reference turns false once the panel is destroyed. The raw pointer in made could not be
    // tested after that point.
    engine::Ref<engine::GameObject> panel(made->gameObject());
    f.prefab->set_name("Template");  // ClosePanel finds the copy only
    // ClosePanel is given the short name and looks for it with Panel appended, so 'Shop' closes
    // ShopPanel. The frame that follows lets the destroy take effect before the reference is
    // checked.
    f.manager->ClosePanel("Shop");
    f.Frame();
    EXPECT_FALSE(panel);
    f.manager->ClosePanel("Shop");  // none left: nothing happens
    EXPECT_TRUE(f.errors.empty());
}

TEST(PanelManagerTest, NoPanelFromAFailedLoadOrForAManagerGoneBeforeTheAnswer) {
    {
        SCOPED_TRACE("failed load");
        PanelManagerFixture f;
        // A failed load is an answer with one null reference in it, not an empty list, so the
        // manager has to test the element as well.
        f.manager->answer = {engine::Ref<engine::Object>()};
        f.manager->CreatePanel("ShopPanel", 2, {});
        EXPECT_EQ(f.pop->transform()->childCount(), 0);
        EXPECT_TRUE(f.warnings.empty());
    }
    {
        SCOPED_TRACE("manager destroyed");
        PanelManagerFixture f;
        f.manager->hold = true;
        f.manager->CreatePanel("ShopPanel", 2, {});
        // The callback is moved to a local because the member would be destroyed together with the
        // manager.
        auto done = std::move(f.manager->pending);
        // DestroyImmediate removes the manager before the next statement, without waiting for a
        // frame. The answer that follows carries a valid template, so the missing manager is the
        // one thing that can keep the panel from being made.
        engine::DestroyImmediate(f.manager->gameObject());
        done({engine::Ref<engine::Object>(f.prefab)});
        EXPECT_EQ(f.pop->transform()->childCount(), 0);
    }
}

// Here the loaded object is a bundle asset instead of a game object, and the panel is built from
// its JSON. A cut-off prefab logs an error, while an asset of another type is passed over
// silently. In neither case is the callback run.
TEST(PanelManagerTest, APrefabAssetFromABundleMakesThePanel) {
    struct Case {
        const char* name;
        engine::AssetType type;
        std::string json;
        bool made;
        bool error;
    };
    const Case cases[] = {
        {"prefab", engine::AssetType::Prefab,
         R"({"name": "ShopPanel", "components": [{"type": "engine.RectTransform"}]})", true, false},
        {"damaged prefab", engine::AssetType::Prefab, "{\"name\": ", false, true},
        {"texture", engine::AssetType::Texture, "{}", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelManagerFixture f;
        // The asset lives on the stack of this loop round. That is long enough, since the fake
        // manager answers inside CreatePanel.
        engine::Asset asset("Assets/_Resource/UI/ShopPanel.prefab", c.type,
                            std::vector<uint8_t>(c.json.begin(), c.json.end()));
        f.manager->answer = {engine::Ref<engine::Object>(&asset)};
        f.manager->CreatePanel("UI/ShopPanel", 2, f.Eval("return function(p) calls[#calls + 1] = p.name end").AsFunction());
        engine::Transform* made = f.pop->transform()->Find("ShopPanel");
        EXPECT_EQ(made != nullptr, c.made);
        EXPECT_EQ(f.Calls(), c.made ? "ShopPanel" : "");
        EXPECT_EQ(f.errors.empty(), !c.error);
        if (!made) continue;
        EXPECT_NE(made->gameObject()->GetComponent<LuaBehaviour>(), nullptr);
        ASSERT_EQ(f.warnings.size(), 1u);
        // The warning names the loaded asset, not the game object built from it.
        EXPECT_EQ(f.warnings[0], "CreatePanel::>> UI/ShopPanel " + asset.ToString());
    }
}

}  // namespace

namespace {

// A list template whose item names the list's scroll view by reference.
constexpr const char* kList = R"({
  "name": "List",
  "components": [{"type": "engine.RectTransform"}, {"type": "engine.UI.ScrollRect"}],
  "children": [
    {"name": "Item", "components": [{"type": "engine.RectTransform"},
        {"type": "AppFramework.OnDragEvent",
         "fields": {"draggablePanel": {"ref": "", "component": "engine.UI.ScrollRect"}}}]}
  ]
})";

// The empty ref in the template stands for its root object, List. The test checks that the name is
// resolved when the template is built, and that copying redirects it to the copy's own scroll view
// instead of leaving it on the template's.
TEST(OnDragEventTest, ATemplateNamesItsScrollViewAndACopyKeepsIt) {
    engine::Player player;
    RegisterUiBindings();
    auto* list = player.scenes().BuildObject(base::ParseOrderedJson(kList), nullptr, nullptr, "list.prefab");
    // Waking the tree enables the item, which moves the view from draggablePanel into scrollView.
    // That is why draggablePanel() is null in both objects below.
    player.scenes().AwakeTree(list);
    auto* copy = dynamic_cast<engine::GameObject*>(engine::Instantiate(list));
    ASSERT_NE(copy, nullptr);
    for (engine::GameObject* go : {list, copy}) {
        SCOPED_TRACE(go == list ? "template" : "copy");
        auto* drag = go->transform()->Find("Item")->GetComponent<OnDragEvent>();
        ASSERT_NE(drag, nullptr);
        EXPECT_EQ(drag->scrollView.get(), go->GetComponent<engine::UI::ScrollRect>());
        EXPECT_EQ(drag->draggablePanel(), nullptr);
    }
}

}  // namespace
