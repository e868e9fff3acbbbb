// Paged views (page positions, drag ends, the ease, pageTo), the snap at the
// end of a drag, and the page curl's parts.
#include "ui/page_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/base/errors.h"
#include "platform/base/json.h"
#include "platform/engine/class_registry.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/scroll_rect.h"
#include "platform/script/runtime.h"
#include "platform/script/ui_core_bindings.h"
#include "tests/platform/engine/ui_test_support.h"
#include "ui/bind.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector3;
using engine::UI::PointerEventData;
using engine::UI::ScrollRect;

// Base for the tests in this file that call the components directly, without the event system. It
// runs an engine, sorts log messages by severity so that tests can compare them exactly, and
// builds scroll views with plain rectangles as pages.
struct Fixture {
    engine::Player player;
    std::vector<std::string> warnings, errors, logs;
    Fixture() {
        RegisterScreensAClasses();
        engine::Debug::messageReceived().Add([this](const std::string& m, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Warning) warnings.push_back(m);
            else if (t == engine::LogType::Error || t == engine::LogType::Exception) errors.push_back(m);
            else logs.push_back(m);
        });
    }
    // A step of 1/64 s is exact in binary, so frame times add up without rounding and a duration
    // ends on a predictable frame: 0.25 s is exactly 16 frames.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) player.Frame(1.0 / 64);
    }
    // Static, so a test with another fixture can use it too. A null parent leaves the object at
    // the top of the scene.
    static RectTransform* Rect(const std::string& name, engine::Transform* parent, engine::Vector2 size) {
        auto* go = GameObject::Create(name);
        auto* rt = go->AddComponent<RectTransform>();
        if (parent) go->transform()->SetParent(parent, false);
        rt->set_sizeDelta(size);
        return rt;
    }
    // A scroll view `view` wide whose content is `contentWidth` wide and holds `pages` children.
    ScrollRect* Scroller(float view, float contentWidth, int pages) {
        auto* v = Rect("View", nullptr, {view, 200});
        auto* content = Rect("Content", v, {contentWidth, 200});
        for (int i = 0; i < pages; ++i) Rect("Page" + std::to_string(i), content, {view, 200});
        // The scroll view gets its content and pages before callers add a PageView, because that
        // component works out its positions from the content as soon as it is added.
        auto* s = v->gameObject()->AddComponent<ScrollRect>();
        s->set_content(content);
        s->set_vertical(false);
        s->set_horizontal(true);
        return s;
    }
};

// Pages as wide as a 300-unit view, with the page changes heard.
struct Pages : Fixture {
    ScrollRect* scroll = nullptr;
    PageView* view = nullptr;
    std::vector<int> changes;
    // An empty event is enough here: the tests express a drag through the scroll position, not
    // through pointer coordinates.
    PointerEventData e;
    explicit Pages(int pages) {
        scroll = Scroller(300, 300.0f * static_cast<float>(pages), pages);
        view = scroll->gameObject()->AddComponent<PageView>();
        // Attached after the component exists, so changes holds just the page changes that the
        // test itself causes.
        view->OnPageChanged = [this](int p) { changes.push_back(p); };
    }
    float Pos() { return scroll->horizontalNormalizedPosition(); }
    // A drag from where the view rests, ending `by` further on (normalised).
    void Drag(float by) {
        // The begin has to come before the position is changed, since the end compares the new
        // position with the one noted here to find the direction.
        view->OnBeginDrag(e);
        scroll->set_horizontalNormalizedPosition(Pos() + by);
        view->OnEndDrag(e);
    }
};

// The inner positions equal i * view / (content - view). With three pages that is 300 / (900 -
// 300) = 0.5, with five 300 / 1200 = 0.25 and its multiples. The first entry is 0 and the last 1
// in each row, and where there is no distance to scroll the inner ones become 0 instead of a
// division by zero.
TEST(PageViewTest, PagePositionsFollowTheContentAndViewWidths) {
    struct Case {
        const char* name;
        float view, content;
        int pages;
        std::vector<float> positions;
    };
    const Case cases[] = {
        {"three pages as wide as the view", 300, 900, 3, {0, 0.5f, 1}},
        {"five pages", 300, 1500, 5, {0, 0.25f, 0.5f, 0.75f, 1}},
        {"one page still has two entries", 300, 300, 1, {0, 1}},
        {"no pages", 300, 300, 0, {0, 1}},
        // Nothing to scroll: the inner pages rest at the start.
        {"content as wide as the view", 300, 300, 3, {0, 0, 1}},
        {"content narrower than the view", 300, 200, 4, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        auto* view = f.Scroller(c.view, c.content, c.pages)->gameObject()->AddComponent<PageView>();
        EXPECT_EQ(view->posList(), c.positions);
    }
}

TEST(PageViewTest, AForwardDragFromTheLastOfThreePagesEasesBackWithoutAChange) {
    Pages f(3);
    f.view->pageTo(2);
    // No frame has run yet, so pageTo jumps straight to the page, unlike the end of a drag, which
    // eases there over several frames.
    EXPECT_NEAR(f.Pos(), 1, 1e-4);
    EXPECT_EQ(f.changes, (std::vector<int>{2}));
    f.changes.clear();
    f.Drag(0.1f);
    EXPECT_EQ(f.view->currentPageIndex(), 2);
    // The drag leaves the view at about 1.1, beyond the last page. The target is the page it is
    // already on, so the ease brings it back to 1 but no page change is reported.
    EXPECT_FALSE(f.view->stopMove());
    f.Frames(15);
    EXPECT_FALSE(f.view->stopMove());
    f.Frames(1);  // 1/smooting s = 16 frames
    EXPECT_TRUE(f.view->stopMove());
    EXPECT_NEAR(f.Pos(), 1, 1e-3);
    EXPECT_TRUE(f.changes.empty());
}

// The direction of the drag picks the page, not its length: a tenth of the range is enough for the
// next page, although the nearest one would still be the old. A drag of length 0 does not count as
// forward and so goes back, for example from page 2 to page 1.
TEST(PageViewTest, DragEndsPickTheNextOrPreviousPage) {
    struct Case {
        const char* name;
        int pages;
        int from;  // through pageTo
        float by;
        int page;
    };
    const Case cases[] = {
        {"forward", 3, 0, 0.1f, 1},
        {"back", 3, 1, -0.1f, 0},
        {"back from the first page stays", 3, 0, -0.1f, 0},
        {"ending where it began goes back", 3, 2, 0, 1},
        {"ending where it began on the first page", 3, 0, 0, 0},
        // Forward never goes past the third page, whatever the count.
        {"five pages, from the third", 5, 2, 0.1f, 2},
        {"five pages, from the fourth", 5, 3, 0.1f, 2},
        // Nor past the last page of a shorter view.
        {"two pages, from the second", 2, 1, 0.1f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pages f(c.pages);
        f.view->pageTo(c.from);
        f.Frames(1);
        f.Drag(c.by);
        EXPECT_EQ(f.view->currentPageIndex(), c.page);
        // The target is set as soon as the drag ends, while the position gets there during the
        // frames below. Twenty frames are more than the 16 that the ease takes.
        EXPECT_FLOAT_EQ(f.view->targethorizontal(), f.view->posList()[static_cast<size_t>(c.page)]);
        f.Frames(20);
        EXPECT_NEAR(f.Pos(), f.view->posList()[static_cast<size_t>(c.page)], 1e-3);
        EXPECT_TRUE(f.errors.empty());
    }
}

// Index 3 is the first one past three pages and -1 the first one before them. Exactly one warning
// is expected, which also shows that the valid pageTo(1) gave none.
TEST(PageViewTest, PageToOutsideThePagesWarnsAndChangesNothing) {
    for (int index : {5, 3, -1}) {
        SCOPED_TRACE(index);
        Pages f(3);
        f.view->pageTo(1);
        f.changes.clear();
        f.view->pageTo(index);
        EXPECT_EQ(f.warnings, (std::vector<std::string>{"页码不存在"}));
        EXPECT_EQ(f.view->currentPageIndex(), 1);
        EXPECT_NEAR(f.Pos(), 0.5f, 1e-4);
        EXPECT_TRUE(f.changes.empty());
    }
}

// Unlike OnEndDrag, this handler goes by distance and ignores the direction. From 0.4 the page at
// 0.5 is 0.1 away and the one at 0 is 0.4 away, so page 1 wins. At 0.25 pages 0 and 1 are equally
// far.
TEST(PageViewTest, OnEndDragsPicksTheNearestPage) {
    struct Case {
        float at;
        int page;
        const char* line;
    };
    const Case cases[] = {
        {0.4f, 1, "posX :0.4 offset:0.4"},
        {0.25f, 0, "posX :0.25 offset:0.25"},  // equal distances: the first wins
        {0.9f, 2, "posX :0.9 offset:0.9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Pages f(3);
        f.view->OnBeginDrag(f.e);
        f.scroll->set_horizontalNormalizedPosition(c.at);
        f.view->OnEndDrags(f.e);
        EXPECT_EQ(f.view->currentPageIndex(), c.page);
        ASSERT_FALSE(f.logs.empty());
        // Just the last message is compared, as others may have been logged before it. Both
        // numbers in it are equal because these drags start at 0.
        EXPECT_EQ(f.logs.back(), c.line);
        EXPECT_FALSE(f.view->isDrag());
    }
}

TEST(PageViewTest, ScriptsTurnPagesAndHearTheChanges) {
    Pages f(3);
    script::RegisterUICoreBindings();
    RegisterUiBindings();
    script::Runtime rt;
    rt.BindClasses();
    rt.Start();
    // Assigning OnPageChanged from the script replaces the C++ handler set by Pages. Fetching the
    // component a second time must give a value equal to the first, so scripts can compare
    // components with ==.
    auto r = rt.DoString(R"(
        local view = GameObject.Find('View'):GetComponent('PageView')
        local heard = {}
        view.OnPageChanged = function(p) heard[#heard + 1] = p end
        view.smooting = 8
        view:pageTo(2)
        view:pageTo(1)
        local same = view == GameObject.Find('View'):GetComponent('PageView')
        return table.concat(heard, ','), view.smooting, same
    )");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].AsString(), "2,1");
    EXPECT_EQ(r[1].ToDouble(), 8);
    EXPECT_TRUE(r[2].AsBool());
    // The view outlives the runtime, which was declared later and is destroyed first. The handler
    // holds a script function, so it is dropped while the runtime still exists.
    f.view->OnPageChanged = nullptr;
}

// ---- snap ----

struct Snap : Fixture {
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    Kiv::FixGridRectBase* grid = nullptr;
    PointerEventData e;
    // A 300 x 300 view over an 1100-unit content along `direction`: the
    // content's local 400 .. -400 spans the whole range.
    explicit Snap(Kiv::DragDirection direction) {
        const bool vertical = direction == Kiv::DragDirection::Vertical;
        auto* v = Rect("View", nullptr, {300, 300});
        // The content is 1100 - 300 = 800 units longer than the view and lies centred on it, which
        // gives the 400 units of travel to each side.
        content = Rect("Content", v, vertical ? engine::Vector2{300, 1100} : engine::Vector2{1100, 300});
        scroll = v->gameObject()->AddComponent<ScrollRect>();
        scroll->set_content(content);
        scroll->set_vertical(vertical);
        scroll->set_horizontal(!vertical);
        // Added without settings, so that a test can supply them before the start, after it or not
        // at all.
        grid = v->gameObject()->AddComponent<Kiv::FixGridRectBase>();
    }
    // The defaults give a step of 100 + 10 = 110 from one item to the next, while half an item is
    // 50. The expected positions below follow from these two numbers.
    Kiv::FixGridRectBase::UIContent Settings(Kiv::DragDirection d, float size = 100, float space = 10) {
        Kiv::FixGridRectBase::UIContent c;
        c.ScrollRectContent = content->gameObject();
        c.m_ScorllRect = scroll;
        c.ItemSize = size;
        c.ItemSpaceLength = space;
        c.m_DragDirection = d;
        return c;
    }
    // Places the content, ends a drag and lets the tween run out.
    Vector3 EndDragAt(Vector3 at) {
        content->set_localPosition(at);
        grid->OnEndDrag(e);
        Frames(20);
        return content->localPosition();
    }
};

// At 160 one step of 110 leaves 50, which is not more than half an item, so the content returns to
// 110. At 161 the rest is 51 and it goes on to 220. Horizontal content moves the other way, so the
// same sums hold with negative signs. At either end of the range the content stays put: 400 would
// otherwise become 440.
TEST(FixGridRectBaseTest, AnEndOfDragSnapsToTheNearestItem) {
    using D = Kiv::DragDirection;
    struct Case {
        const char* name;
        D direction;
        float at;
        float snapped;
    };
    const Case cases[] = {
        {"vertical, half an item past is not above the half", D::Vertical, 160, 110},
        {"vertical, just past the half", D::Vertical, 161, 220},
        {"horizontal goes to the negative side", D::Horizontal, -161, -220},
        {"vertical at the start of the range", D::Vertical, 400, 400},
        {"vertical at the end of the range", D::Vertical, -400, -400},
        {"horizontal at the start of the range", D::Horizontal, 400, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Snap f(c.direction);
        f.grid->InitContent(f.Settings(c.direction));
        // The settings were given before the first frame, so this frame is needed for the start to
        // take them over. A drag ended earlier would find them not applied.
        f.Frames(1);  // starts: the settings apply
        const bool vertical = c.direction == D::Vertical;
        const Vector3 at = vertical ? Vector3{0, c.at, 0} : Vector3{c.at, 0, 0};
        const Vector3 got = f.EndDragAt(at);
        EXPECT_FLOAT_EQ(vertical ? got.y : got.x, c.snapped);
        EXPECT_TRUE(f.errors.empty());
    }
}

// With the usual settings 161 would snap to 220, so getting 161 back means that the end of the
// drag did nothing. The steps are 100 - 100 = 0 and 100 - 150 = -50 in the last two rows; both are
// passed over without an error, and zero is not divided by.
TEST(FixGridRectBaseTest, WithoutUsableSettingsNothingSnaps) {
    using D = Kiv::DragDirection;
    struct Case {
        const char* name;
        bool settings;
        float size, space;
        bool error;
    };
    const Case cases[] = {
        {"no settings", false, 100, 10, false},
        {"item size 0", true, 0, 10, true},
        {"a step of 0", true, 100, -100, false},
        {"a negative step", true, 100, -150, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Snap f(D::Vertical);
        if (c.settings) f.grid->InitContent(f.Settings(D::Vertical, c.size, c.space));
        f.Frames(1);
        // The error for an item size of 0 comes at the start. The count after the drag is checked
        // as well, because ending a drag must not report it again.
        EXPECT_EQ(f.errors, c.error ? std::vector<std::string>{"请设置Item的宽度"} : std::vector<std::string>{});
        EXPECT_FLOAT_EQ(f.EndDragAt({0, 161, 0}).y, 161);
        EXPECT_EQ(f.errors.size(), c.error ? 1u : 0u);
    }
}

// The component becomes ready without settings, and a drag before they arrive does nothing.
// InitContent on a started component then applies them directly: no frame runs between that call
// and the check of the half length, which is 100 / 2 without the spacing.
TEST(FixGridRectBaseTest, SettingsGivenAfterTheStartApplyAtOnce) {
    Snap f(Kiv::DragDirection::Vertical);
    f.Frames(1);
    EXPECT_TRUE(f.grid->widgetReady());
    EXPECT_FLOAT_EQ(f.EndDragAt({0, 161, 0}).y, 161);  // not yet set
    f.grid->InitContent(f.Settings(Kiv::DragDirection::Vertical));
    EXPECT_FLOAT_EQ(f.grid->halfItemLength(), 50);
    EXPECT_FLOAT_EQ(f.EndDragAt({0, 161, 0}).y, 220);
}

TEST(FixGridRectBaseTest, TemplatesCarryTheSettingsAndCopiesPointIntoTheCopy) {
    Snap f(Kiv::DragDirection::Horizontal);
    f.grid->InitContent(f.Settings(Kiv::DragDirection::Horizontal, 80, 5));
    // Instantiating a component copies its whole game object, including the Content child, and
    // returns the matching component of the copy.
    auto* copy = dynamic_cast<Kiv::FixGridRectBase*>(engine::Instantiate(f.grid));
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->m_uiContent.has_value());
    const auto& c = *copy->m_uiContent;
    EXPECT_EQ(c.ItemSize, 80);
    EXPECT_EQ(c.ItemSpaceLength, 5);
    EXPECT_EQ(c.m_DragDirection, Kiv::DragDirection::Horizontal);
    ASSERT_TRUE(c.ScrollRectContent);
    // The reference has to point at the copied Content. If it still named the original, dragging
    // the copy would move the first view.
    EXPECT_NE(c.ScrollRectContent.get(), f.content->gameObject());
    EXPECT_EQ(c.ScrollRectContent->transform()->parent(), copy->transform());
    EXPECT_EQ(c.m_ScorllRect.get(), copy->GetComponent<ScrollRect>());

    const auto* info = engine::ClassRegistry::Instance().Find("Kiv.FixGridRectBase");
    ASSERT_NE(info, nullptr);
    const auto* field = info->FindField("m_uiContent");
    ASSERT_NE(field, nullptr);
    // Setting the field from JSON replaces the whole settings value. Keys left out fall back to
    // their defaults, so the content reference that the copy held before is empty afterwards.
    field->set(*copy, base::Json::parse(R"({"ItemSize": 40, "m_DragDirection": 1})"));
    EXPECT_EQ(copy->m_uiContent->ItemSize, 40);
    EXPECT_EQ(copy->m_uiContent->m_DragDirection, Kiv::DragDirection::Vertical);
    EXPECT_FALSE(copy->m_uiContent->ScrollRectContent);
    // An unknown key is an error, so a misspelt setting in a template is noticed instead of being
    // ignored.
    EXPECT_THROW(field->set(*copy, base::Json::parse(R"({"ItemSise": 40})")), base::FormatException);
    // Null removes the settings altogether, which puts the component back in the state of one that
    // was never given any.
    field->set(*copy, nullptr);
    EXPECT_FALSE(copy->m_uiContent.has_value());
}

// ---- page curl ----

TEST(UITurnPageTest, PartsFollowTheCorner) {
    struct Case {
        Vector3 corner;  // local, under the page
        float a;
    };
    const Case cases[] = {{{0, -1, 0}, 0}, {{1, 0, 0}, 90}, {{-1, -1, 0}, 315}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        Fixture f;
        auto* page = GameObject::Create("Page");
        // The page stands away from the origin, so mixing up local and world positions would show
        // in the checks.
        page->transform()->set_position({10, 20, 0});
        auto* turn = page->AddComponent<UITurnPage>();
        auto part = [&](const char* name) {
            auto* go = GameObject::Create(name);
            go->transform()->SetParent(page->transform(), false);
            return go->transform();
        };
        turn->_Corner = part("Corner");
        turn->_Mask = part("Mask");
        turn->_Front = part("Front");
        turn->_Shadow = part("Shadow");
        turn->_Back = part("Back");
        // Moved off the page first, so that finding it at (10, 20, 0) later proves that the
        // component placed it.
        turn->_Back->set_position({0, 0, 0});
        turn->_Corner->set_localPosition(c.corner);
        f.Frames(1);
        // Distance on the circle between the part's z angle and `want`.
        auto off = [](engine::Transform* t, float want) {
            const float d = std::fmod(std::fabs(t->eulerAngles().z - want), 360.0f);
            return std::fmin(d, 360.0f - d);
        };
        const Vector3 corner = turn->_Corner->position();
        // The mask and the shadow sit halfway between the page and the corner. For the corner (0,
        // -1) that is (10, 19.5, 0).
        const Vector3 mid = (Vector3{10, 20, 0} + corner) * 0.5f;
        EXPECT_NEAR(off(turn->_Mask.get(), c.a), 0, 1e-3);
        EXPECT_NEAR(off(turn->_Front.get(), 2 * c.a), 0, 1e-3);
        EXPECT_NEAR(off(turn->_Shadow.get(), c.a + 270), 0, 1e-3);
        EXPECT_NEAR(off(turn->_Back.get(), 0), 0, 1e-3);
        EXPECT_NEAR((turn->_Mask->position() - mid).magnitude(), 0, 1e-4);
        EXPECT_NEAR((turn->_Shadow->position() - mid).magnitude(), 0, 1e-4);
        EXPECT_NEAR((turn->_Front->position() - corner).magnitude(), 0, 1e-4);
        EXPECT_NEAR((turn->_Back->position() - Vector3{10, 20, 0}).magnitude(), 0, 1e-4);
    }
}

// Without a corner there is nothing to follow and the frame does no work. Once a corner is set,
// the parts that exist are placed and the others skipped. The corner is not a child of the page
// here, so its world position is what counts.
TEST(UITurnPageTest, MissingPartsAreLeftOut) {
    Fixture f;
    auto* page = GameObject::Create("Page");
    auto* turn = page->AddComponent<UITurnPage>();
    auto* front = GameObject::Create("Front");
    turn->_Front = front->transform();
    f.Frames(1);  // no corner: nothing moves, nothing fails
    auto* corner = GameObject::Create("Corner");
    corner->transform()->set_position({3, 4, 0});
    turn->_Corner = corner->transform();
    f.Frames(1);
    EXPECT_NEAR((front->transform()->position() - Vector3{3, 4, 0}).magnitude(), 0, 1e-5);
    EXPECT_TRUE(f.errors.empty());
}

}  // namespace

// ---- through the event system ----

namespace {

// Presses and moves pass through the event system, so this test covers what the direct calls above
// leave out: that the scroll view and the PageView on the same object both receive the drag, and
// in an order that gives the right direction.
TEST(PageViewTest, APointerDragOnTheViewEndsOnTheNextPage) {
    enginetest::UiFixture ui;
    // The UI fixture is not the one that registers these classes for the other tests, so it is
    // done here before a PageView is added.
    RegisterScreensAClasses();
    // A 300-wide view over three pages, centred on screen point (540, 960).
    auto* view = ui.Add(ui.root(), "View", {540, 960}, {300, 200});
    auto* content = Fixture::Rect("Content", view->transform(), {900, 200});
    for (int i = 0; i < 3; ++i) Fixture::Rect("Page" + std::to_string(i), content, {300, 200});
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->set_content(content);
    scroll->set_vertical(false);
    scroll->set_horizontal(true);
    auto* pages = view->gameObject()->AddComponent<PageView>();
    std::vector<int> changes;
    pages->OnPageChanged = [&changes](int p) { changes.push_back(p); };
    ui.Frame();
    // Content moving left is a forward drag.
    ui.Press({600, 960});
    // The view covers 390 to 690 across, so all of these points lie inside it. The drag is 80
    // units at most out of 600, far less than half a page, and still turns the page because the
    // direction decides.
    for (float x : {580.0f, 550.0f, 520.0f}) ui.Move({x, 960});
    ui.Release({520, 960});
    // The change is reported on release, before the ease has run. The frames that follow bring the
    // content to page 1, at 0.5.
    EXPECT_EQ(changes, (std::vector<int>{1}));
    ui.Frame(20);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.5f, 1e-4);
}

}  // namespace
