// The button widget: which clicks reach its listeners, and listener changes
// made from inside a press.
#include "platform/engine/ui/button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "platform/engine/scene.h"

using namespace engine;

namespace {

// The listener added in SetUp captures the fixture, and each press appends to one shared list, so
// the tests can check both how often and in which order listeners ran.
class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        go = GameObject::Create("OK");
        button = go->AddComponent<UI::Button>();
        button->onClick().AddListener([this] { presses.push_back("first"); });
    }
    // Calls the click handler directly, past raycast and event system, so any refusal has to come
    // from the button itself.
    void Click(UI::InputButton which = UI::InputButton::Left) {
        UI::PointerEventData e;
        e.button = which;
        button->OnPointerClick(e);
    }
    Player player;
    GameObject* go = nullptr;
    UI::Button* button = nullptr;
    std::vector<std::string> presses;
};

}  // namespace

TEST_F(ButtonTest, OnlyALeftClickOnAnActiveInteractableButtonPresses) {
    struct Case {
        const char* what;
        bool active, enabled, interactable;
        UI::InputButton pointer;
        bool pressed;
    };
    // Each refused row differs from the first one in a single column, so a failure names the
    // condition that was missed.
    const Case cases[] = {
        {"left click", true, true, true, UI::InputButton::Left, true},
        {"right click", true, true, true, UI::InputButton::Right, false},
        {"middle click", true, true, true, UI::InputButton::Middle, false},
        {"not interactable", true, true, false, UI::InputButton::Left, false},
        {"disabled component", true, false, true, UI::InputButton::Left, false},
        {"inactive object", false, true, true, UI::InputButton::Left, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        presses.clear();
        // All three states are set in every round, which also undoes what the case before had
        // switched off.
        go->SetActive(c.active);
        button->set_enabled(c.enabled);
        button->set_interactable(c.interactable);
        Click(c.pointer);
        EXPECT_EQ(presses.size(), c.pressed ? 1u : 0u);
    }
}

TEST_F(ButtonTest, ListenersChangedDuringAPressApplyFromTheNextPress) {
    // As a dialog does: a press that rewires its own button.
    button->onClick().AddListener([this] {
        presses.push_back("rewire");
        // This removes the listener that is running, and the next line still uses its captured
        // fixture. The press must keep a listener alive until it returns.
        button->onClick().RemoveAllListeners();
        button->onClick().AddListener([this] { presses.push_back("new"); });
    });
    // Third in the list, this one is removed by the second before it is reached. It must not run,
    // although "new", added in the same press, has to wait: removal counts at once, adding from
    // the next press.
    button->onClick().AddListener([this] { presses.push_back("removed before its turn"); });
    button->Press();
    EXPECT_EQ(presses, (std::vector<std::string>{"first", "rewire"}));
    presses.clear();
    button->Press();
    EXPECT_EQ(presses, (std::vector<std::string>{"new"}));
    // Without the removal the rewiring would add one more listener with each press.
    EXPECT_EQ(button->onClick().listenerCount(), 1u);
}

TEST_F(ButtonTest, SceneFilesSetInteractable) {
    Scene* s = player.scenes().LoadSceneFromJson(
        R"({"name": "Panel", "objects": [{"name": "Quit", "components": [
             {"type": "engine.UI.Button", "fields": {"interactable": false}}]}]})",
        "Panel.scene.json");
    ASSERT_NE(s, nullptr);
    // The object is found by name after loading, so the flag is read from a button that the scene
    // loader built and filled.
    auto* quit = GameObject::Find("Quit")->GetComponent<UI::Button>();
    ASSERT_NE(quit, nullptr);
    EXPECT_FALSE(quit->interactable());
}
