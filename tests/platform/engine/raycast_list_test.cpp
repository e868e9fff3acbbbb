// Raycasts keep a flat list of graphics between passes: every change to the
// hierarchy between two raycasts must show in the second. And the raycaster
// component that lets a canvas answer; and the template fields of the UI core.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/instantiate.h"
#include "platform/engine/material.h"
#include "platform/engine/renderer.h"
#include "platform/engine/screen.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/ui_core_classes.h"
#include "tests/platform/engine/ui_test_support.h"

using namespace engine;

namespace {

// The helpers are public on purpose: the change and setup lambdas take a RaycastListTest&, the
// base of the class TEST_F generates, and C++ refuses protected access through a base reference
// like that.
class RaycastListTest : public ::testing::Test, public enginetest::UiFixture {
public:
    // Names of every hit, topmost first.
    std::string HitsAt(Vector2 p) {
        // The hits are joined into one string, so a single comparison checks both which graphics
        // answer and their order. No hit gives "". A call is also a full raycast, so it leaves the
        // kept list made for the next one.
        std::vector<UI::RaycastResult> hits;
        UI::EventSystem::RaycastAllGraphics(p, hits);
        std::string out;
        for (const auto& h : hits) out += (out.empty() ? "" : ",") + h.gameObject->name();
        return out;
    }
    RectTransform* Find(const std::string& name) {
        // The first object with the name wins, so leftovers of an earlier case would hide the new
        // ones. Null comes back for an unknown name and also for an object whose transform is no
        // RectTransform.
        for (GameObject* go : player.AllGameObjects())
            if (go->name() == name) return dynamic_cast<RectTransform*>(go->transform());
        return nullptr;
    }
    static constexpr Vector2 kCentre{540, 960};
    // Inside A, B and C (C's left edge is the centre).
    static constexpr Vector2 kProbe{560, 960};
};

// A filter that asks for a raycast of its own, over fewer hits.
class RaycastingFilter : public GameBehaviour, public UI::ICanvasRaycastFilter {
public:
    // Nothing lies under {5, 5} in the test below, so the inner list is empty and the filter lets
    // B through. B must stay away from that point: a filter asked again by its own raycast would
    // never return.
    bool IsRaycastLocationValid(Vector2, Camera*) override {
        std::vector<UI::RaycastResult> inner;
        UI::EventSystem::RaycastAllGraphics({5, 5}, inner);
        return inner.empty();
    }
};

}  // namespace

TEST_F(RaycastListTest, AFilterMayRaycastAgain) {
    Add(root(), "A", kCentre);
    Add(root(), "B", kCentre)->gameObject()->AddComponent<RaycastingFilter>();
    Add(root(), "C", kCentre);
    // The inner raycast runs while the outer one is still walking its graphics, so the outer walk
    // must keep its place and go on to A. The second call checks that the nested pass left the
    // kept list usable.
    EXPECT_EQ(HitsAt(kCentre), "C,B,A");
    EXPECT_EQ(HitsAt(kCentre), "C,B,A");
}

TEST_F(RaycastListTest, ChangesBetweenTwoRaycastsShowInTheSecond) {
    struct Case {
        const char* what;
        void (*change)(RaycastListTest&);
        std::string after;
    };
    // Every case starts from "B,C,A": the siblings are A, Holder, B, later ones lie on top, and C
    // counts at the place of its parent Holder.
    const Case cases[] = {
        {"an object moved away", [](RaycastListTest& t) { t.Find("B")->set_position({300, 0, 0}); }, "C,A"},
        {"a parent moved takes its child along",
         [](RaycastListTest& t) { t.Find("Holder")->set_localPosition({300, 0, 0}); }, "B,A"},
        {"siblings reordered", [](RaycastListTest& t) { t.Find("A")->SetAsLastSibling(); }, "A,B,C"},
        {"an object deactivated", [](RaycastListTest& t) { t.Find("B")->gameObject()->SetActive(false); }, "C,A"},
        {"a parent deactivated",
         [](RaycastListTest& t) { t.Find("Holder")->gameObject()->SetActive(false); }, "B,A"},
        {"reparented under another canvas of higher order",
         [](RaycastListTest& t) {
             // The move keeps A's world position, so A still covers the probe; only the canvas
             // order of 3 lifts it from last to first.
             auto* high = t.MakeCanvas("High", 3);
             t.Find("A")->SetParent(high->transform(), true);
         },
         "A,B,C"},
        {"a graphic added",
         [](RaycastListTest& t) { t.Add(t.root(), "D", RaycastListTest::kCentre); }, "D,B,C,A"},
        {"a graphic destroyed", [](RaycastListTest& t) { DestroyImmediate(t.Find("A")->gameObject()); }, "B,C"},
        {"a graphic replaced on its object",
         [](RaycastListTest& t) {
             GameObject* go = t.Find("A")->gameObject();
             DestroyImmediate(go->GetComponent<UI::Graphic>());
             // The object, its name and its sibling place stay as they were and only the component
             // differs, so a list that watched objects alone would still report A.
             go->AddComponent<UI::Graphic>()->set_raycastTarget(false);
         },
         "B,C"},
        {"a parent's rect shrunk under a stretched child",
         [](RaycastListTest& t) { t.Find("Holder")->set_sizeDelta({10, 10}); }, "B,A"},
        {"the canvas scaled",
         [](RaycastListTest& t) { t.root()->transform()->set_localScale({0.1f, 0.1f, 1}); }, "C"},
        {"a canvas object moved to the top of the roots",
         [](RaycastListTest& t) {
             auto* other = t.MakeCanvas("Other", 0);
             t.Add(other->gameObject(), "E", RaycastListTest::kCentre);
             // Both canvases have sorting order 0, so the order of the roots decides. Other
             // becomes the first root and lies beneath, which puts E last.
             other->transform()->SetAsFirstSibling();
         },
         "B,C,A,E"},
        {"a canvas added on an inner object",
         [](RaycastListTest& t) {
             auto* c = t.Find("Holder")->gameObject()->AddComponent<UI::Canvas>();
             // The order of a nested canvas counts by itself only with overrideSorting on. With
             // -1, Holder's content sinks below the root canvas and C falls behind A.
             c->set_overrideSorting(true);
             c->set_sortingOrder(-1);
         },
         "B,A,C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the roots earlier cases made, such as High and Other. The fixture's canvas and
        // event system stay, and objects with a parent go together with it.
        for (GameObject* go : player.AllGameObjects())
            if (go != root() && go != events->gameObject() && !go->transform()->parent()) DestroyImmediate(go);
        // Runs from the last child down because DestroyImmediate takes a child out at once;
        // counting up would skip the one that moves into the freed index.
        for (int i = root()->transform()->childCount() - 1; i >= 0; --i)
            DestroyImmediate(root()->transform()->GetChild(i)->gameObject());
        // The root outlives a case, so the scale must be put back. At 0.1, Holder's offset of 200
        // from the centre becomes 20 and C spans 540 to 580, still over the probe at 560, while A
        // and B shrink around 540 and miss it.
        root()->transform()->set_localScale({1, 1, 1});
        // A, B over the centre; C stretched over Holder, which sits at the centre too.
        Add(root(), "A", kCentre);
        auto* holder = Add(root(), "Holder", {740, 960}, {400, 400});
        // Holder lies under the probe as well; with its own target off it stays out of the
        // expected strings and serves as a parent only.
        holder->set_raycastTarget(false);
        auto* cRt = Add(holder->gameObject(), "C", {740, 960})->rectTransform();
        cRt->set_anchorMin({0, 0});
        cRt->set_anchorMax({1, 1});
        // With the anchors at the parent's corners, a zero sizeDelta gives C Holder's whole rect:
        // 740 ± 200, so 540 to 940 holds the probe at 560. With Holder cut to 10 x 10, C spans 735
        // to 745 and misses it; with Holder at local x 300 it starts at 640.
        cRt->set_sizeDelta({0, 0});
        cRt->set_anchoredPosition({0, 0});
        Add(root(), "B", kCentre);
        // Checks the starting scene and also makes the kept list. Without this raycast the change
        // would come before the first pass, and a stale list could not show.
        ASSERT_EQ(HitsAt(kProbe), "B,C,A");
        c.change(*this);
        EXPECT_EQ(HitsAt(kProbe), c.after);
    }
}

TEST_F(RaycastListTest, AScreenResizeMovesOverlayGraphics) {
    Add(root(), "Corner", {50, 50});
    ASSERT_EQ(HitsAt({50, 50}), "Corner");
    // The overlay canvas is placed from the screen centre: a smaller screen moves it.
    Screen::SetResolution(540, 960, true);
    EXPECT_EQ(HitsAt({50, 50}), "");
    // The canvas centre goes from (540, 960) to (270, 480), so Corner moves to (-220, -430). The
    // hit there shows that a raycast is not cut off at the screen's edge.
    EXPECT_EQ(HitsAt({50 - 270, 50 - 480}), "Corner");  // the same world point, now off the screen
    Screen::SetResolution(1080, 1920, true);
    EXPECT_EQ(HitsAt({50, 50}), "Corner");
}

// Only a raycaster that is present and disabled silences a canvas; a missing one counts as
// enabled. The switch covers the graphics of its own canvas, so a nested canvas goes on answering.
TEST_F(RaycastListTest, AGraphicRaycasterSwitchesItsCanvas) {
    struct Case {
        const char* what;
        void (*setup)(RaycastListTest&);
        std::string hits;
    };
    const Case cases[] = {
        {"no raycaster: the canvas still answers", [](RaycastListTest&) {}, "Nested,Top"},
        {"an enabled raycaster", [](RaycastListTest& t) { t.root()->AddComponent<UI::GraphicRaycaster>(); },
         "Nested,Top"},
        {"a disabled raycaster leaves the nested canvas answering",
         [](RaycastListTest& t) { t.root()->AddComponent<UI::GraphicRaycaster>()->set_enabled(false); }, "Nested"},
        {"the nested canvas's own raycaster disabled",
         [](RaycastListTest& t) {
             t.Find("Inner")->gameObject()->AddComponent<UI::GraphicRaycaster>()->set_enabled(false);
         },
         "Top"},
        {"a raycaster without a canvas does nothing",
         [](RaycastListTest& t) {
             auto* r = t.Find("Top")->gameObject()->AddComponent<UI::GraphicRaycaster>();
             r->set_enabled(false);
             // Top carries no canvas of its own, and the raycaster does not take the parent's
             // instead, so switching it off leaves the root canvas alone.
             EXPECT_EQ(r->canvas(), nullptr);
         },
         "Nested,Top"},
        {"a raycaster destroyed gives the canvas back",
         [](RaycastListTest& t) {
             auto* r = t.root()->AddComponent<UI::GraphicRaycaster>();
             r->set_enabled(false);
             EXPECT_EQ(r->canvas(), t.canvas);
             // This raycast makes the list while the canvas is off. Destroying the raycaster must
             // then be noticed as a change, or Top would stay missing.
             EXPECT_EQ(t.HitsAt(RaycastListTest::kCentre), "Nested");
             DestroyImmediate(r);
         },
         "Nested,Top"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = root()->transform()->childCount() - 1; i >= 0; --i)
            DestroyImmediate(root()->transform()->GetChild(i)->gameObject());
        // Raycasters sit on the root itself and survive the loop above, so a disabled one would
        // silence the next case too.
        for (auto* r : root()->GetComponents<UI::GraphicRaycaster>()) DestroyImmediate(r);
        Add(root(), "Top", kCentre);
        auto* inner = Add(root(), "Inner", {300, 300});
        inner->gameObject()->AddComponent<UI::Canvas>()->set_overrideSorting(true);
        inner->set_raycastTarget(false);
        // Inner stands at (300, 300), but Nested is put at the centre, over Top, so both answer at
        // the same point.
        Add(inner->gameObject(), "Nested", kCentre);
        HitsAt(kCentre);  // the list is made before the change
        c.setup(*this);
        EXPECT_EQ(HitsAt(kCentre), c.hits);
    }
}

TEST(UICoreClassesTest, ACopyDrawsWithTheOriginalsMaterial) {
    Player player;
    RegisterUICoreClasses();
    Material* shared = Material::Create(Shader::Register("Test/Copy"));
    auto* original = GameObject::Create("Drawn");
    original->AddComponent<Renderer>()->set_material(shared);
    auto* copy = dynamic_cast<GameObject*>(Instantiate(original));
    ASSERT_NE(copy, nullptr);
    // Comparing pointers shows that the copy refers to the same Material and did not get a clone
    // of it.
    EXPECT_EQ(copy->GetComponent<Renderer>()->material(), shared);
    // Without a material the copy has none either.
    original->GetComponent<Renderer>()->set_material(nullptr);
    auto* bare = dynamic_cast<GameObject*>(Instantiate(original));
    EXPECT_EQ(bare->GetComponent<Renderer>()->material(), nullptr);
}
