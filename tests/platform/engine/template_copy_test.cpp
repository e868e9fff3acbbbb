// Object references inside scene and prefab files, and copies of live objects.
#include <gtest/gtest.h>

#include <string>

#include "platform/base/json.h"
#include "platform/engine/class_registry.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/player.h"
#include "platform/engine/scene.h"
#include "platform/engine/ui/layout.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/scroll_rect.h"
#include "platform/engine/ui/scrollbar.h"

using namespace engine;

namespace {

// Records what its fields held when Awake ran.
struct Holder : GameBehaviour {
    int count = 0;
    Ref<GameObject> target;
    Ref<UI::Scrollbar> bar;
    std::string seenInAwake;
    void Awake() override {
        // Freezes the state at Awake as text, such as "3|Content", so a test can tell fields
        // filled before Awake from fields filled later. An unset target is written as "null".
        seenInAwake = std::to_string(count) + "|" + (target ? target->name() : std::string("null"));
    }
};

// Ties the type and field names used in the JSON to Holder's members. seenInAwake is not
// registered, so neither a file nor a copy can fill it; only Awake does. The fixture calls this
// for each test, so registering the same name again has to work.
void RegisterHolder() {
    ClassRegistry::Instance()
        .RegisterComponent<Holder>("QorvTest.Holder")
        .Field("count", &Holder::count)
        .Field("target", &Holder::target)
        .Field("bar", &Holder::bar);
}

// A view whose fields name objects that come later in the file.
const char* kView = R"({
  "name": "View",
  "components": [
    {"type": "engine.RectTransform", "fields": {"sizeDelta": [100, 300]}},
    {"type": "engine.UI.ScrollRect", "fields": {"elasticity": 0.25,
        "content": {"ref": "Viewport/Content"},
        "viewport": {"ref": "Viewport", "component": "engine.RectTransform"},
        "verticalScrollbar": {"ref": "Bar", "component": "engine.UI.Scrollbar"}}},
    {"type": "QorvTest.Holder", "fields": {"count": 3, "target": {"ref": [0, 0]}, "bar": {"ref": "Bar"}}}
  ],
  "children": [
    {"name": "Viewport", "components": [{"type": "engine.RectTransform"}],
     "children": [{"name": "Content", "components": [
        {"type": "engine.RectTransform", "fields": {"pivot": [0.5, 1], "sizeDelta": [0, 500]}},
        {"type": "engine.UI.VerticalLayoutGroup", "fields": {"spacing": 4, "padding": [1, 2, 3, 4]}}]}]},
    {"name": "Bar", "active": false, "components": [{"type": "engine.UI.Scrollbar", "fields": {"numberOfSteps": 3}},
                                                     {"type": "engine.UI.LayoutElement", "fields": {"minHeight": 12}}]}
  ]
})";

class TemplateCopyTest : public ::testing::Test {
protected:
    Player player;
    TemplateCopyTest() { RegisterHolder(); }
    // Builds the tree first and wakes it in a second step. References are resolved by the time
    // AwakeTree runs, which lets Awake read them even when they name objects further down the
    // text. A bad reference throws out of BuildObject, so nothing is woken.
    GameObject* Build(const std::string& text) {
        GameObject* go = player.scenes().BuildObject(base::ParseOrderedJson(text), nullptr, nullptr, "view.prefab");
        player.scenes().AwakeTree(go);
        return go;
    }
};

TEST_F(TemplateCopyTest, ReferencesResolveInsideTheFileBeforeAwake) {
    GameObject* view = Build(kView);
    auto* sr = view->GetComponent<UI::ScrollRect>();
    ASSERT_NE(sr->content(), nullptr);
    // Paths in a prefab start below its root: the file says "Viewport/Content", while GetPath also
    // includes "View".
    EXPECT_EQ(sr->content()->GetPath(), "View/Viewport/Content");
    EXPECT_EQ(sr->viewport()->gameObject()->name(), "Viewport");
    ASSERT_NE(sr->verticalScrollbar(), nullptr);
    // Bar is inactive in the file, and the reference still finds it.
    EXPECT_EQ(sr->verticalScrollbar()->gameObject()->name(), "Bar");
    auto* h = view->GetComponent<Holder>();
    // The target was given as [0, 0]: the root's first child is Viewport, and its first child is
    // Content.
    EXPECT_EQ(h->seenInAwake, "3|Content");  // by child indices
    ASSERT_TRUE(h->bar);                      // an object given for a component type: its first one
    EXPECT_EQ(h->bar.get(), sr->verticalScrollbar());
}

// Each case puts one bad reference into the "bar" field of an otherwise valid object. The error
// must name both the field and the reason, so that a broken file can be traced.
TEST_F(TemplateCopyTest, ReferenceErrorsNameTheFieldAndNothingIsLeft) {
    struct Case {
        const char* name;
        const char* ref;
        const char* message;
    } cases[] = {
        {"missing path", R"({"ref": "Nope"})", "no object at \"Nope\""},
        {"missing component", R"({"ref": "", "component": "engine.UI.Scrollbar"})", "no component 'engine.UI.Scrollbar'"},
        {"index out of range", R"({"ref": [7]})", "no object at [7]"},
        {"wrong kind", R"({"ref": 5})", "'ref' must be a path or a list of child indices"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the build, because the failure comes after object P has been started; an
        // equal count afterwards shows the partial tree was removed.
        const size_t before = player.gameObjectCount();
        std::string text = std::string(R"({"name": "P", "components": [{"type": "QorvTest.Holder", "fields": {"bar": )") +
                           c.ref + "}}]}";
        try {
            Build(text);
            // Records a failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "built";
        } catch (const SceneLoadException& e) {
            EXPECT_NE(std::string(e.what()).find("field 'bar'"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(player.gameObjectCount(), before);
    }
    // Outside a file there is nothing to resolve against.
    auto* h = GameObject::Create("h")->AddComponent<Holder>();
    // Calling SetFields directly skips the build that collects and resolves references, so a "ref"
    // value is rejected with FormatException instead of the SceneLoadException seen above.
    EXPECT_THROW(ClassRegistry::Instance().SetFields(*h, *ClassRegistry::Instance().Find("QorvTest.Holder"),
                                                     base::Json::parse(R"({"target": {"ref": "x"}})")),
                 base::FormatException);
}

TEST_F(TemplateCopyTest, SceneReferencesStartAtARoot) {
    // A scene has no single root, so the first path segment picks a root object: "B/Kid" is Kid
    // under root B. A names it although B comes later in the list.
    player.scenes().LoadSceneFromJson(R"({"objects": [
        {"name": "A", "components": [{"type": "QorvTest.Holder", "fields": {"target": {"ref": "B/Kid"}}}]},
        {"name": "B", "children": [{"name": "Kid"}]}]})",
                                      "refs.scene.json", LoadSceneMode::Single);
    auto* h = GameObject::Find("A")->GetComponent<Holder>();
    ASSERT_TRUE(h->target);
    EXPECT_EQ(h->target->transform()->GetPath(), "B/Kid");
}

TEST_F(TemplateCopyTest, InstantiateCopiesFieldsAndPointsInnerReferencesIntoTheCopy) {
    GameObject* view = Build(kView);
    auto* outside = GameObject::Create("Outside");
    // Changed after the original woke, so the original still says "3|Content". The copy can only
    // report "3|Outside" if its own Awake ran on the copied fields.
    view->GetComponent<Holder>()->target = outside;
    GameObject* parent = GameObject::Create("Parent");
    parent->AddComponent<RectTransform>();

    // Instantiate returns a more general object type, so the cast also checks that a GameObject
    // given yields a GameObject back.
    auto* copy = dynamic_cast<GameObject*>(Instantiate(view, parent->transform()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "View(Clone)");
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
    auto* sr = copy->GetComponent<UI::ScrollRect>();
    EXPECT_FLOAT_EQ(sr->elasticity(), 0.25f);
    ASSERT_NE(sr->content(), nullptr);
    EXPECT_EQ(sr->content()->GetPath(), "Parent/View(Clone)/Viewport/Content");
    // A reference to something inside the copied tree must move to its twin; if both views shared
    // one scrollbar, moving either would disturb the other.
    EXPECT_NE(sr->verticalScrollbar(), view->GetComponent<UI::ScrollRect>()->verticalScrollbar());
    // This value and those below come from kView, and show that fields of built-in components are
    // copied at every depth, not just on the root.
    EXPECT_EQ(sr->verticalScrollbar()->numberOfSteps(), 3);
    auto* lg = sr->content()->GetComponent<UI::VerticalLayoutGroup>();
    ASSERT_NE(lg, nullptr);
    EXPECT_EQ(lg->padding, (UI::RectOffset{1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(lg->spacing, 4);
    GameObject* bar = copy->transform()->Find("Bar")->gameObject();
    // The copy keeps the inactive state too, and Find still reaches the object.
    EXPECT_FALSE(bar->activeSelf());
    EXPECT_FLOAT_EQ(bar->GetComponent<UI::LayoutElement>()->minHeight, 12);
    EXPECT_FLOAT_EQ(sr->content()->sizeDelta().y, 500);
    EXPECT_FLOAT_EQ(sr->content()->pivot().y, 1);
    // An outer reference keeps its object; Awake saw the copied fields.
    auto* h = copy->GetComponent<Holder>();
    // Outside is not part of the copied tree and has no twin, so the reference stays as it was.
    EXPECT_EQ(h->target.get(), outside);
    EXPECT_EQ(h->seenInAwake, "3|Outside");

    // A component stands for its object; the copy's matching one comes back.
    auto* barCopy = dynamic_cast<UI::Scrollbar*>(Instantiate(view->GetComponent<UI::ScrollRect>()->verticalScrollbar()));
    ASSERT_NE(barCopy, nullptr);
    EXPECT_EQ(barCopy->gameObject()->name(), "Bar(Clone)");
    // Null in gives null out, with no exception.
    EXPECT_EQ(Instantiate(nullptr, nullptr), nullptr);
}

}  // namespace
