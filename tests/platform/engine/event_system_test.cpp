// The UI event system: which graphic a raycast finds first, and the pointer
// events a press, a move and a release deliver.
#include "platform/engine/ui/event_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/errors.h"
#include "platform/engine/camera.h"
#include "platform/engine/ui/button.h"
#include "tests/platform/engine/engine_test_util.h"
#include "tests/platform/engine/ui_test_support.h"

using namespace engine;
using enginetest::EventBox;

namespace {

// Passes only the left half of its object's rect.
class LeftHalfFilter : public GameBehaviour, public UI::ICanvasRaycastFilter {
public:
    // The limit is a screen position, not one relative to the rect, and 540 itself is refused: the
    // very point the raycast table probes.
    bool IsRaycastLocationValid(Vector2 sp, Camera*) override { return sp.x < 540; }
};

class EventSystemTest : public ::testing::Test, public enginetest::UiFixture {
protected:
    // Hits arrive with the front-most first, so the first one is what a pointer at this point
    // would meet.
    std::string TopAt(Vector2 p) {
        std::vector<UI::RaycastResult> hits;
        UI::EventSystem::RaycastAllGraphics(p, hits);
        return hits.empty() ? "" : hits.front().gameObject->name();
    }
};

}  // namespace

TEST_F(EventSystemTest, RaycastFindsTheTopmostTarget) {
    const Vector2 at{540, 960};
    // The setup is a plain function pointer, which takes only lambdas without captures, so the
    // fixture is handed in as an argument.
    struct Case {
        const char* what;
        void (*setup)(EventSystemTest&);
        std::string top;
    };
    const Case cases[] = {
        {"the later of two overlapping siblings wins",
         [](EventSystemTest& t) {
             t.Add(t.root(), "First", {540, 960});
             t.Add(t.root(), "Second", {540, 960});
         },
         "Second"},
        {"a child is above its parent",
         [](EventSystemTest& t) {
             auto* parent = t.Add(t.root(), "Parent", {540, 960}, {400, 400});
             t.Add(parent->gameObject(), "Child", {540, 960});
         },
         "Child"},
        {"raycastTarget false is skipped",
         [](EventSystemTest& t) {
             t.Add(t.root(), "First", {540, 960});
             t.Add(t.root(), "Second", {540, 960})->set_raycastTarget(false);
         },
         "First"},
        {"a higher canvas order wins though earlier in the hierarchy",
         [](EventSystemTest& t) {
             t.Add(t.root(), "Low", {540, 960});
             // Together with moving the other canvas to the front of the order, this makes the
             // hierarchy favour "Low". Only the sorting order of 5 can then put "OnTop" first.
             t.root()->transform()->SetAsLastSibling();
             auto* high = t.MakeCanvas("High", 5);
             high->gameObject()->transform()->SetAsFirstSibling();
             t.Add(high->gameObject(), "OnTop", {540, 960});
         },
         "OnTop"},
        {"an inactive object is skipped",
         [](EventSystemTest& t) {
             t.Add(t.root(), "First", {540, 960});
             t.Add(t.root(), "Second", {540, 960})->gameObject()->SetActive(false);
         },
         "First"},
        {"a disabled graphic is skipped",
         [](EventSystemTest& t) {
             t.Add(t.root(), "First", {540, 960});
             t.Add(t.root(), "Second", {540, 960})->set_enabled(false);
         },
         "First"},
        {"a disabled canvas hides all of its graphics",
         [](EventSystemTest& t) {
             t.Add(t.root(), "First", {540, 960});
             t.canvas->set_enabled(false);
         },
         ""},
        {"a point outside every rect hits nothing",
         [](EventSystemTest& t) { t.Add(t.root(), "Away", {100, 100}); },
         ""},
        {"a raycast filter on a parent refuses the point",
         [](EventSystemTest& t) {
             t.Add(t.root(), "Below", {540, 960});
             auto* parent = t.Add(t.root(), "Parent", {640, 960}, {400, 400});
             // The parent covers x from 440 to 840 and would be hit itself; switched off as a
             // target, it takes part through its filter alone. The child's rect, from 450 to 750,
             // contains the point, so its absence shows that filters of ancestors count.
             parent->set_raycastTarget(false);
             parent->gameObject()->AddComponent<LeftHalfFilter>();
             t.Add(parent->gameObject(), "Filtered", {600, 960}, {300, 100});
         },
         "Below"},
        {"an element that is not a graphic takes nothing",
         [](EventSystemTest& t) { t.Add<UI::Button>(t.root(), "Bare", {540, 960}); },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes top-level objects left by the case before, such as an extra canvas. Children are
        // passed over, as they go with their parents.
        for (GameObject* go : player.AllGameObjects())
            if (go != root() && go != events->gameObject() && !go->transform()->parent()) DestroyImmediate(go);
        // Runs from the last child to the first, because destroying one moves the later ones down
        // an index.
        for (int i = root()->transform()->childCount() - 1; i >= 0; --i)
            DestroyImmediate(root()->transform()->GetChild(i)->gameObject());
        // One case disables the shared canvas, which would hide the graphics of those after it.
        canvas->set_enabled(true);
        c.setup(*this);
        EXPECT_EQ(TopAt(at), c.top);
    }
}

TEST_F(EventSystemTest, OverlayMapsScreenPointsAroundTheScreenCentre) {
    // The box is 100 wide and centred on (50, 50), so it covers 0 to 100 on both axes: 1 and 99
    // are inside, 101 is not.
    Add(root(), "Corner", {50, 50});
    EXPECT_EQ(TopAt({1, 1}), "Corner");
    EXPECT_EQ(TopAt({99, 99}), "Corner");
    EXPECT_EQ(TopAt({101, 50}), "");
}

TEST_F(EventSystemTest, ScaleFactorScalesTheCanvasRects) {
    canvas->set_scaleFactor(2);
    // 100 units at the centre cover 200 pixels.
    auto* box = Add(root(), "Box", {540, 960});
    // Centres the box on the canvas by hand, so the scale changes its size on screen but not its
    // place.
    box->rectTransform()->set_localPosition({0, 0, 0});
    // Half of 100 units times 2 is 100 pixels, so 90 from the centre hits and 110 misses.
    EXPECT_EQ(TopAt({540 + 90, 960}), "Box");
    EXPECT_EQ(TopAt({540 + 110, 960}), "");
    canvas->set_scaleFactor(0);  // refused
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);
}

TEST_F(EventSystemTest, CameraCanvasSeesThroughItsCamera) {
    auto* camGo = GameObject::Create("Camera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->set_orthographic(true);
    // The size is half the view's height: 960 gives 1920 units over the 1920 pixels of the screen,
    // so one unit is one pixel and a camera move of 200 shifts the box from 540 to 340.
    cam->set_orthographicSize(960);
    camGo->transform()->set_position({0, 0, -100});
    canvas->set_renderMode(UI::RenderMode::ScreenSpaceCamera);
    canvas->set_worldCamera(cam);
    Add(root(), "Box", {540, 960});
    // Moving the camera right moves the view: the box drifts left on screen.
    camGo->transform()->set_position({200, 0, -100});
    EXPECT_EQ(TopAt({540, 960}), "");
    EXPECT_EQ(TopAt({340, 960}), "Box");
}

TEST_F(EventSystemTest, PressAndReleaseOnAButtonsChildClickTheButton) {
    auto* button = Add<UI::Button>(root(), "Button", {540, 960}, {300, 100});
    // The button has no graphic and can't be hit by itself. The label takes the raycast, and the
    // press climbs from it to the nearest parent that handles it.
    Add(button->gameObject(), "Label", {540, 960}, {200, 50});
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });
    Tap({540, 960});
    EXPECT_EQ(clicks, 1);
    // Released elsewhere: no click.
    Press({540, 960});
    Release({100, 100});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, AClickNeedsDownAndUpOnOneHandler) {
    Add<EventBox>(root(), "A", {300, 960});
    Add<EventBox>(root(), "B", {800, 960});
    events->set_pixelDragThreshold(1000);  // no drag gets in the way
    Press({300, 960});
    Move({800, 960});
    Release({800, 960});
    // Enter and Exit follow the pointer, but Up goes to A, which took the press. B gets no Up, and
    // neither gets a Click.
    EXPECT_EQ(log, (std::vector<std::string>{"A.Enter", "A.Down", "A.PotentialDrag", "A.Exit", "B.Enter", "A.Up"}));
}

TEST_F(EventSystemTest, DragStartsAtTheThreshold) {
    struct Case {
        float distance;
        bool drags;
    };
    // The threshold is 10 pixels and belongs to the drag: 9 is still a click, 10 is not.
    for (const Case c : {Case{9, false}, Case{10, true}}) {
        SCOPED_TRACE(c.distance);
        auto* box = Add<EventBox>(root(), "Box", {540, 960}, {400, 400});
        Press({540, 960});
        Move({540 + c.distance, 960});
        // Pointer -1 is the mouse; touches count from 0.
        EXPECT_EQ(events->IsPointerDragging(-1), c.drags);
        Release({540 + c.distance, 960});
        std::vector<std::string> expected = {"Box.Enter", "Box.Down", "Box.PotentialDrag"};
        if (c.drags) {
            // Up comes first, then Drop, and EndDrag closes the drag. Click is missing because the
            // drag replaced it, though the release is still over the box.
            expected.insert(expected.end(), {"Box.BeginDrag", "Box.Drag", "Box.Up", "Box.Drop", "Box.EndDrag"});
        } else {
            expected.insert(expected.end(), {"Box.Up", "Box.Click"});
        }
        EXPECT_EQ(log, expected);
        log.clear();
        // The mouse leaves the box before it is destroyed, so the next round starts with a fresh
        // Enter. The Exit this causes is cleared from the log below.
        InputInjector::PointerMove(-1, {0, 0});
        Frame();
        DestroyImmediate(box->gameObject());
        log.clear();
    }
}

namespace {
// Has no handler for down, up or click, so a press on a child finds its handler elsewhere while
// the drag still comes here. The log must be set before the first event, as the handlers use it
// unchecked.
struct DragOnly : UI::Graphic, UI::IBeginDragHandler, UI::IDragHandler, UI::IEndDragHandler, UI::IDropHandler {
    std::vector<std::string>* log = nullptr;
    void OnBeginDrag(UI::PointerEventData&) override { log->push_back("BeginDrag"); }
    void OnDrag(UI::PointerEventData&) override { log->push_back("Drag"); }
    void OnEndDrag(UI::PointerEventData&) override { log->push_back("EndDrag"); }
    void OnDrop(UI::PointerEventData&) override { log->push_back("Drop"); }
};
}  // namespace

TEST_F(EventSystemTest, ADragTakesThePressFromAnotherHandler) {
    // The drag handler is the parent (a list); the child is a button.
    auto* list = Add<DragOnly>(root(), "List", {540, 960}, {600, 600});
    list->log = &log;
    auto* item = Add<UI::Button>(list->gameObject(), "Item", {540, 960});
    Add(item->gameObject(), "ItemImage", {540, 960});
    int clicks = 0;
    item->onClick().AddListener([&] { ++clicks; });
    Press({540, 960});
    // 30 pixels is past the threshold, yet y = 990 is still inside the item, which reaches up to
    // 1010. Only the drag can be what prevents the click.
    Move({540, 990});
    Release({540, 990});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"BeginDrag", "Drag", "Drop", "EndDrag"}));
}

TEST_F(EventSystemTest, ScrollGoesToTheNearestScrollHandler) {
    auto* box = Add<EventBox>(root(), "Box", {540, 960}, {400, 400});
    // A plain graphic that handles nothing: it takes the raycast, and the scroll climbs to the box
    // around it.
    Add(box->gameObject(), "Inner", {540, 960});
    InputInjector::PointerMove(-1, {540, 960});
    InputInjector::Scroll({0, -3});
    // Injected input takes effect when a frame runs; until then the event system has seen neither
    // the move nor the scroll.
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"Box.Enter", "Box.Scroll"}));
    ASSERT_NE(events->GetPointerData(-1), nullptr);
    EXPECT_TRUE(events->IsPointerOverGameObject(-1));
}

TEST_F(EventSystemTest, TouchesPressAndLeaveNothingHovered) {
    Add<EventBox>(root(), "Box", {540, 960});
    // The second argument makes this touch 0 instead of the mouse. A finger that is lifted is
    // nowhere, so Exit follows the click and the pointer's data is dropped, while a mouse would go
    // on hovering.
    Tap({540, 960}, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"Box.Enter", "Box.Down", "Box.PotentialDrag", "Box.Up", "Box.Click",
                                             "Box.Exit"}));
    EXPECT_EQ(events->GetPointerData(0), nullptr);
}

namespace {
// Destroys its own object when pressed, as a closing dialog does.
class SelfDestroyingBox : public EventBox {
public:
    // The event is recorded first, since the name and log belong to the object destroyed next.
    // After that the handler touches nothing of its own.
    void OnPointerDown(UI::PointerEventData& e) override {
        EventBox::OnPointerDown(e);
        DestroyImmediate(gameObject());
    }
};
struct Selectable : UI::Graphic, UI::ISelectHandler, UI::IDeselectHandler {
    std::vector<std::string>* log = nullptr;
    void OnSelect(UI::BaseEventData&) override { log->push_back(gameObject()->name() + ".Select"); }
    void OnDeselect(UI::BaseEventData&) override { log->push_back(gameObject()->name() + ".Deselect"); }
};
}  // namespace

namespace {
class ThrowingBox : public EventBox {
public:
    // Records before throwing, so "Down" in the log proves that the handler was reached.
    void OnPointerDown(UI::PointerEventData& e) override {
        EventBox::OnPointerDown(e);
        throw base::InvalidOperationException("down failed");
    }
};
}  // namespace

TEST_F(EventSystemTest, AThrowingHandlerIsLoggedAndThePressGoesOn) {
    enginetest::LogCapture logs;
    Add<ThrowingBox>(root(), "Box", {540, 960});
    Tap({540, 960});
    EXPECT_TRUE(logs.Contains("down failed"));
    // The sequence is the same as for a box that doesn't throw: the failed Down still leads to Up
    // and Click.
    EXPECT_EQ(log, (std::vector<std::string>{"Box.Enter", "Box.Down", "Box.PotentialDrag", "Box.Up", "Box.Click"}));
}

TEST_F(EventSystemTest, ANestedCanvasSortsWithItsRootUnlessItOverrides) {
    auto* nested = Add(root(), "Nested", {540, 960}, {400, 400});
    // The nested object's own graphic is taken out, so what is compared is the two inner boxes.
    nested->set_raycastTarget(false);
    auto* inner = nested->gameObject()->AddComponent<UI::Canvas>();
    // Without the override this order has no effect: the nested canvas counts with its root's 0
    // and loses to 1. With it, 9 beats 1.
    inner->set_sortingOrder(9);
    Add(nested->gameObject(), "InNested", {540, 960});
    auto* other = MakeCanvas("Other", 1);
    Add(other->gameObject(), "InOther", {540, 960});
    EXPECT_EQ(TopAt({540, 960}), "InOther");  // the nested one sorts at its root's 0
    inner->set_overrideSorting(true);
    EXPECT_EQ(TopAt({540, 960}), "InNested");
}

TEST_F(EventSystemTest, AHandlerMayDestroyItsObjectMidPress) {
    auto* parent = Add<EventBox>(root(), "Parent", {540, 960}, {400, 400});
    Add<SelfDestroyingBox>(parent->gameObject(), "Closing", {540, 960});
    Tap({540, 960});
    Frame();
    // The child is entered before its parent. Its Down destroys it, so there is no PotentialDrag,
    // Up or Click, and the parent doesn't inherit the press. The hover path is then built again
    // without the child, which takes the parent out and back in.
    EXPECT_EQ(log, (std::vector<std::string>{"Closing.Enter", "Parent.Enter", "Closing.Down", "Parent.Exit",
                                             "Parent.Enter"}));
}

TEST_F(EventSystemTest, APressElsewhereClearsTheSelection) {
    auto* a = Add<Selectable>(root(), "A", {300, 960});
    a->log = &log;
    Add<EventBox>(root(), "B", {800, 960});
    // Selecting calls OnSelect directly, with no pointer involved, which is the first entry in the
    // log.
    events->SetSelectedGameObject(a->gameObject());
    Tap({300, 960});  // on the selected object's own handler: kept
    EXPECT_EQ(events->currentSelectedGameObject(), a->gameObject());
    Tap({800, 960});
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
    // Deselect comes before B's Down, so a handler for the press already sees the selection
    // cleared. A has no pointer handlers, so its own tap leaves no entry.
    EXPECT_EQ(log, (std::vector<std::string>{"A.Select", "B.Enter", "A.Deselect", "B.Down", "B.PotentialDrag",
                                             "B.Up", "B.Click"}));
}

TEST_F(EventSystemTest, NoPointerHoversBeforeTheFirstMouseEvent) {
    Add<EventBox>(root(), "Corner", {50, 50});  // over (0, 0), where the mouse reads before it is used
    // Two frames are run with no injected input, so any entry in the log could come only from the
    // unused mouse position.
    Frame(2);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(events->IsPointerOverGameObject());
}

TEST_F(EventSystemTest, NoEventSystemMeansNoDispatch) {
    Add<EventBox>(root(), "Box", {540, 960});
    events->set_enabled(false);
    // Disabling the component is enough to take it out of use as the current event system. The tap
    // is still injected, but nothing turns it into events.
    EXPECT_EQ(UI::EventSystem::current(), nullptr);
    Tap({540, 960});
    EXPECT_TRUE(log.empty());
}
