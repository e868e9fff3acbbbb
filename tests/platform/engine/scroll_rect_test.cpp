// The scroll view: normalised position, drag with inertia and elastic return,
// clamping, wheel, scrollbars and the value-changed event.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/scroll_rect.h"
#include "platform/engine/ui/scrollbar.h"

using namespace engine;

namespace {

// Plays pointer, wheel and scrollbar input into a live scroll view and reads the result from the
// content's anchored y. The fixture leaves 300 - 100 = 200 units hidden, so y runs from 0 at the
// top (normalised 1) to 200 at the bottom (normalised 0). Input moves the content at once, while
// inertia, spring-back and change notices need player frames, so the tests choose with care when
// to step one.
constexpr double kDt = 1.0 / 64;

// A 100 x 100 view over a 100 x 300 content hung from its top.
class ScrollRectTest : public ::testing::Test {
protected:
    Player player;
    UI::ScrollRect* view = nullptr;
    RectTransform* content = nullptr;
    std::vector<Vector2> changes;

    ScrollRectTest() {
        auto* go = GameObject::Create("View");
        go->AddComponent<RectTransform>()->set_sizeDelta({100, 100});
        view = go->AddComponent<UI::ScrollRect>();
        view->set_horizontal(false);
        auto* c = GameObject::Create("Content");
        content = c->AddComponent<RectTransform>();
        // With false the content keeps its local values instead of its world placement; the
        // anchors and offsets below then define it fully.
        content->SetParent(go->transform(), false);
        // Both anchors lie on the view's top edge and span its width. With the pivot at the
        // content's own top, y 0 puts the two top edges together and a positive y lifts the
        // content to show lower parts.
        content->set_anchorMin({0, 1});
        content->set_anchorMax({1, 1});
        content->set_pivot({0.5f, 1});
        content->set_sizeDelta({0, 300});
        content->set_anchoredPosition({0, 0});
        view->set_content(content);
        view->onValueChanged.Add([this](Vector2 v) { changes.push_back(v); });
        player.Frame(kDt);  // Start, and the first notice
        // Drops the notice from the first frame, so each test counts from zero.
        changes.clear();
    }
    float Y() const { return content->anchoredPosition().y; }
    static UI::PointerEventData At(float x, float y) {
        UI::PointerEventData e;
        e.position = {x, y};
        return e;
    }
    // Runs a whole drag from the origin, with one frame after each move so that velocity can be
    // measured over time. No frame follows OnEndDrag, so the caller sees the position before
    // inertia or spring-back acts. The list must not be empty, because the last entry is read for
    // the release point.
    void Drag(std::initializer_list<float> ys) {
        auto e = At(0, 0);
        view->OnInitializePotentialDrag(e);
        view->OnBeginDrag(e);
        for (float y : ys) {
            auto m = At(0, y);
            view->OnDrag(m);
            player.Frame(kDt);
        }
        auto end = At(0, *(ys.end() - 1));
        view->OnEndDrag(end);
    }
};

TEST_F(ScrollRectTest, NormalizedPositionMovesTheContentAndIsReportedInLateUpdate) {
    EXPECT_FLOAT_EQ(view->verticalNormalizedPosition(), 1);  // top
    // The hidden 200 units times (1 - 0) give y 200; 0.25 below gives 0.75 x 200 = 150.
    view->set_verticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(Y(), 200);
    EXPECT_TRUE(changes.empty());
    player.Frame(kDt);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_FLOAT_EQ(changes[0].y, 0);
    view->set_verticalNormalizedPosition(0.25f);
    EXPECT_FLOAT_EQ(Y(), 150);
    player.Frame(kDt);
    player.Frame(kDt);  // nothing moved: no notice
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(ScrollRectTest, DragMeasuresVelocityAndInertiaCarriesOn) {
    Drag({10, 20, 30});
    EXPECT_FLOAT_EQ(Y(), 30);
    const float v = view->velocity().y;
    EXPECT_GT(v, 0);
    EXPECT_FALSE(view->dragging());
    player.Frame(kDt);
    EXPECT_GT(Y(), 30);
    EXPECT_LT(view->velocity().y, v);  // decelerating
    // 640 frames of 1/64 s are ten seconds. The check after it wants exactly 0, so the decay has
    // to end in a full stop and not just a tiny speed.
    for (int i = 0; i < 64 * 10; ++i) player.Frame(kDt);
    EXPECT_EQ(view->velocity().y, 0);
    view->StopMovement();
    EXPECT_FALSE(changes.empty());
}

TEST_F(ScrollRectTest, ElasticSpringsBackAndClampedStopsAtTheEdge) {
    struct Case {
        UI::ScrollRect::MovementType type;
        const char* name;
    } cases[] = {{UI::ScrollRect::MovementType::Elastic, "elastic"}, {UI::ScrollRect::MovementType::Clamped, "clamped"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->set_movementType(c.type);
        // Both cases share one view, so position and leftover velocity are reset before each drag.
        content->set_anchoredPosition({0, 0});
        view->StopMovement();
        Drag({-40});
        if (c.type == UI::ScrollRect::MovementType::Clamped) {
            EXPECT_FLOAT_EQ(Y(), 0);
        } else {
            EXPECT_LT(Y(), 0);
            EXPECT_GT(Y(), -40);  // stretched less than the pointer moved
            for (int i = 0; i < 128; ++i) player.Frame(kDt);
            EXPECT_NEAR(Y(), 0, 0.01);
        }
    }
}

TEST_F(ScrollRectTest, WheelAndOneAxisOnly) {
    view->set_movementType(UI::ScrollRect::MovementType::Clamped);
    UI::PointerEventData e;
    // A negative wheel delta raises y: -30 takes it from 0 to 30. The +500 below would reach -470,
    // and clamping holds it at 0.
    e.scrollDelta = {0, -30};  // wheel down
    view->OnScroll(e);
    EXPECT_FLOAT_EQ(Y(), 30);
    e.scrollDelta = {0, 500};
    view->OnScroll(e);
    EXPECT_FLOAT_EQ(Y(), 0);
    // Horizontal movement is refused on a vertical-only view.
    Drag({0});
    auto m = At(50, 10);
    view->OnBeginDrag(m);
    m = At(80, 10);
    view->OnDrag(m);
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0);
}

TEST_F(ScrollRectTest, ScrollbarFollowsAndDrivesTheContent) {
    auto* bar = GameObject::Create("Bar")->AddComponent<UI::Scrollbar>();
    view->set_verticalScrollbar(bar);
    player.Frame(kDt);
    view->set_verticalNormalizedPosition(0.5f);
    player.Frame(kDt);
    EXPECT_FLOAT_EQ(bar->value(), 0.5f);
    // The handle's share is view over content, 100 / 300.
    EXPECT_NEAR(bar->size(), 1.0f / 3, 1e-6);
    // Here the bar drives the view: value 0 is the bottom, y 200, with no frame needed in between.
    bar->set_value(0);
    EXPECT_FLOAT_EQ(Y(), 200);
    // A destroyed content leaves the view idle.
    DestroyImmediate(content->gameObject());
    player.Frame(kDt);
    EXPECT_EQ(view->content(), nullptr);
}

}  // namespace
