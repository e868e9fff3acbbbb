// What host scripts do with the UI core: build a button, click it through
// TestInput, type into a field, and use the scene pieces.
#include "platform/script/ui_core_bindings.h"

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/material.h"
#include "platform/engine/player.h"
#include "platform/engine/ui/event_system.h"
#include "platform/script/runtime.h"

namespace {

// One player and one script runtime serve every step of a test. The player is declared first, so
// it is built before the runtime and destroyed after it.
class UICoreBindingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Input and event system state is reached through static calls and outlives a test, so it
        // is cleared before each one starts.
        engine::Input::ResetForTests();
        engine::UI::EventSystem::ResetForTests();
        script::RegisterUICoreBindings();
        rt.BindClasses();
        rt.Start();
    }
    void TearDown() override { engine::Input::ResetForTests(); }
    // Returns the first result of the chunk, or a default Value when it returns nothing, as the
    // setup chunks do. Lua globals set in one call are still there in the next; locals are not.
    script::Value Eval(const std::string& code) {
        auto r = rt.DoString(code);
        return r.empty() ? script::Value() : r[0];
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) player.Frame(1.0 / 64);
    }
    engine::Player player;
    script::Runtime rt;
};

}  // namespace

TEST_F(UICoreBindingsTest, ScriptsClickAButtonAndTypeIntoAField) {
    // The field sits 300 above the button, so a press at (540, 960) lands on the button and one at
    // (540, 1260) on the field; with 100 x 100 rects the two never overlap. The clicks counter and
    // the edited text are globals because later chunks read them.
    Eval(R"(
        -- Elements keep the default 100 x 100 rect.
        local function element(name, parent)
            local go = GameObject.New(name)
            go:AddComponent('engine.RectTransform')
            if parent then go.transform:SetParent(parent.transform, false) end
            return go
        end
        local root = element('Canvas', nil)
        root:AddComponent('engine.UI.Canvas').sortingOrder = 2
        GameObject.New('EventSystem'):AddComponent('engine.UI.EventSystem')
        local button = element('Button', root)
        button:AddComponent('engine.UI.Image')
        clicks = 0
        button:AddComponent('engine.UI.Button').onClick:AddListener(function() clicks = clicks + 1 end)
        local field = element('Field', root)
        field.transform.localPosition = Vector3(0, 300, 0)
        field:AddComponent('engine.UI.Image')
        local input = field:AddComponent('engine.UI.InputField')
        input.characterLimit = 4
        input.onValidateInput = function(text, index, c) if c == 120 then return 0 end return c end
        edited = ''
        input.onEndEdit:Add(function(s) edited = s end)
        TestInput.PointerDown(-1, Vector2(540, 960))
        TestInput.PointerUp(-1, Vector2(540, 960))
    )");
    // The press and release were queued by the script and take effect only as frames run.
    Frames(2);
    EXPECT_EQ(Eval("return clicks").ToDouble(), 1);
    // This click selects the field. TypeText names no target, so without it the typed text would
    // not reach the field.
    Eval(R"(
        TestInput.PointerDown(0, Vector2(540, 1260), 0.5)
        TestInput.PointerUp(0, Vector2(540, 1260))
    )");
    Frames(2);
    // The validator returns 0 for character 120, the x, which drops it without using up the limit.
    // The limit of 4 then cuts the rest: abxcdef becomes abcdef, then abcd.
    Eval("TestInput.TypeText('abxcdef')");
    Frames(1);
    // A press away from both elements clears the selection, and that ends the edit and fires
    // onEndEdit with the final text.
    Eval("TestInput.PointerDown(-1, Vector2(10, 10)); TestInput.PointerUp(-1, Vector2(10, 10))");
    Frames(2);
    EXPECT_EQ(Eval("return edited").AsString(), "abcd");
    EXPECT_EQ(Eval("return EventSystem.current.currentSelectedGameObject == nil").AsBool(), true);
}

TEST_F(UICoreBindingsTest, ScriptsPressAKeyAndReadItForOneFrame) {
    // Down and up are queued together, yet GetKeyDown must still report the press for the whole
    // next frame and drop it on the one after.
    Eval("TestInput.KeyDown(KeyCode.L); TestInput.KeyUp(KeyCode.L)");
    Frames(1);
    EXPECT_TRUE(Eval("return Input.GetKeyDown(KeyCode.L) and not Input.GetKeyDown(KeyCode.W)").AsBool());
    Frames(1);
    EXPECT_FALSE(Eval("return Input.GetKeyDown(KeyCode.L)").AsBool());
    EXPECT_EQ(Eval("return KeyCode.Z - KeyCode.A").ToDouble(), 25);
    // The binding raises a script error for a number that is no key; pcall turns that into false.
    EXPECT_FALSE(Eval("return (pcall(TestInput.KeyDown, 5))").AsBool()) << "not a key";
}

TEST_F(UICoreBindingsTest, ScenePiecesAndEventRecords) {
    // Registration has to come first: Shader.Find gives nil for a name that is not registered, as
    // the check on 'nothing' shows.
    engine::Shader::Register("Custom/UI-Gray");
    // 0.5 is exact in binary, so it survives a trip through float and can be compared for
    // equality.
    EXPECT_EQ(Eval(R"(
        local m = Material.New(Shader.Find('Custom/UI-Gray'))
        m:SetFloat('_Amount', 0.5)
        return m:GetFloat('_Amount')
    )").ToDouble(), 0.5);
    EXPECT_TRUE(Eval("return Shader.Find('nothing') == nil").AsBool());
    EXPECT_TRUE(Eval(R"(
        local cam = GameObject.New('Main'):AddComponent('engine.Camera')
        cam.gameObject.tag = 'MainCamera'
        return Camera.main == cam
    )").AsBool());
    // Seeding again with the same number must restart the sequence, so the first draw after each
    // seeding is equal.
    EXPECT_TRUE(Eval(R"(
        Random.InitState(7); local a = Random.Range(0, 1)
        Random.InitState(7); return a == Random.Range(0, 1)
    )").AsBool());
    EXPECT_TRUE(Eval(R"(
        local e = PointerEventData.New()
        e.position = Vector2(3, 4)
        return e.position.x == 3 and not e.pointerCurrentRaycast.isValid and not e:IsPointerMoving()
    )").AsBool());
    EXPECT_TRUE(Eval("return Resources.Load('no/such/thing') == nil").AsBool());
}

TEST_F(UICoreBindingsTest, RaycastersAndTextAlignment) {
    // The canvas's only raycaster is switched off here, so the first raycast below has to find
    // nothing even though graphics lie under the point.
    EXPECT_TRUE(Eval(R"(
        local root = GameObject.New('Canvas')
        root:AddComponent('engine.RectTransform')
        root:AddComponent('engine.UI.Canvas')
        local box = GameObject.New('Box')
        box:AddComponent('engine.RectTransform')
        box.transform:SetParent(root.transform, false)
        box:AddComponent('engine.UI.Image')
        local es = GameObject.New('EventSystem'):AddComponent('engine.UI.EventSystem')
        local raycaster = root:AddComponent('engine.UI.GraphicRaycaster')
        raycaster.enabled = false
        local label = box:AddComponent('engine.UI.Text')
        label.alignment = TextAnchor.MiddleCenter
        return raycaster.canvas == root:GetComponent('engine.UI.Canvas')
            and label.alignment == TextAnchor.MiddleCenter and TextAnchor.LowerRight == 8
    )").AsBool());
    std::vector<engine::UI::RaycastResult> hits;
    engine::UI::EventSystem::RaycastAllGraphics({540, 960}, hits);
    EXPECT_TRUE(hits.empty());
    Eval("GameObject.Find('Canvas'):GetComponent('engine.UI.GraphicRaycaster').enabled = true");
    // The list is still empty from the first call, so the count covers this raycast alone. Image
    // and Text sit on the same object and each gives its own hit.
    engine::UI::EventSystem::RaycastAllGraphics({540, 960}, hits);
    EXPECT_EQ(hits.size(), 2u);  // the image and the label
}
