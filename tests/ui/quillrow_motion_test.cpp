// Snapping, jumps and their curves, the delete animation, the drag cell and
// the script-backed data source (its C++ side).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "quillrow_test_support.h"
#include "ui/quillrow_lua_delegate.h"

using namespace quillrowtest;
using FrameWorkUI::Quillrow;
using TT = FrameWorkUI::Quillrow::TweenType;
using Pos = FrameWorkUI::Quillrow::CellViewPositionEnum;

namespace {

// Drives a scroller, in many tests with twenty cells of 100 in a view of 300, frame by frame and
// compares positions, events and flags with numbers worked out by hand. A frame lasts 1/64 s, so a
// tween of 0.25 s is half done after 8 frames. The snap and delete tests have fixtures that load
// the cells and collect the callbacks in a list, which makes the order or the frame of a report
// checkable. The drag tests build no scroller: they call a cell's drag handlers in pointer order
// and watch a scroll view that logs what reaches it.
TEST(QuillrowCurves, KnownPointsAndEnds) {
    // t is the share of the time gone and want the value over a span from 0 to 1. easeInOutCubic
    // at 0.25 gives 4 * 0.25^3 = 0.0625, and easeOutBounce at 0.5 is already in its second arc.
    struct Case {
        TT type;
        float t, want;
    } cases[] = {
        {TT::easeInQuad, 0.5f, 0.25f},       {TT::easeOutQuad, 0.5f, 0.75f},
        {TT::easeInOutCubic, 0.25f, 0.0625f}, {TT::linear, 0.3f, 0.3f},
        {TT::easeInOutQuad, 0.5f, 0.5f},     {TT::easeInSine, 0.5f, 1 - std::cos(3.14159265f / 4)},
        // Expo has no special case at the ends.
        {TT::easeInExpo, 0, 0.0009765625f},  {TT::easeOutExpo, 1, 1 - 0.0009765625f},
        {TT::spring, 0, 0},                  {TT::spring, 1, 1},
        {TT::easeOutBounce, 0.5f, 0.765625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_NEAR(FrameWorkUI::QuillrowTween(c.type, 0, 1, c.t), c.want, 1e-5);
    }
    // Every other curve starts at the start and ends at the end, for any span.
    for (int i = 1; i <= 32; ++i) {
        // Walks the enum by number, so a curve numbered above 32 is not covered until the loop's
        // bound grows.
        const auto type = static_cast<TT>(i);
        // These miss an end by up to 2^-10 of the span, which is 40 / 1024 = 0.04 between 10 and
        // 50 and far more than the 1e-3 allowed below.
        if (type == TT::easeInExpo || type == TT::easeOutExpo || type == TT::easeInOutExpo) continue;
        SCOPED_TRACE(i);
        EXPECT_NEAR(FrameWorkUI::QuillrowTween(type, 10, 50, 0), 10, 1e-3);
        EXPECT_NEAR(FrameWorkUI::QuillrowTween(type, 10, 50, 1), 50, 1e-3);
    }
    // Back overshoots below the start on the way in.
    EXPECT_LT(FrameWorkUI::QuillrowTween(TT::easeInBack, 0, 1, 0.3f), 0);
}

class SnapTest : public ::testing::Test {
protected:
    ScrollerFixture f;
    std::vector<std::string> events;
    // Position 130 lies in cell 1, which spans 100 to 200, so a snap without a watch offset goes
    // back to 100. Both callbacks write to one list, so that their order can be checked.
    void SetUp() override {
        f.Load(Repeat(100, 20));
        f.scroller->scrollerTweeningChanged = [this](Quillrow*, bool b) { events.push_back(b ? "tween on" : "tween off"); };
        f.scroller->scrollerSnapped = [this](Quillrow*, int cell, int data) {
            events.push_back("snapped " + std::to_string(cell) + "/" + std::to_string(data));
        };
        f.scroller->set_ScrollPosition(130);
        f.Frames(1);
    }
};

// An immediate snap is finished inside the call, before any frame. It sends no "tween on" but
// still sends "tween off", so a listener has to bear an off without an on.
TEST_F(SnapTest, ImmediateSnapMovesAtOnceAndStillReports) {
    f.scroller->snapTweenType = TT::immediate;
    f.scroller->Snap();
    EXPECT_FLOAT_EQ(f.scroller->ScrollPosition(), 100);
    // The completion (the snap's report) comes before the tween's end.
    EXPECT_EQ(events, (std::vector<std::string>{"snapped 1/1", "tween off"}));
    EXPECT_FALSE(f.scroller->SnapJumping());
    EXPECT_TRUE(f.scrollRect->inertia());
}

TEST_F(SnapTest, TweenedSnapRunsOnFramesAndASecondSnapIsIgnored) {
    f.scroller->snapTweenType = TT::linear;
    f.scroller->snapTweenTime = 0.25f;
    f.scroller->snapWatchOffset = 0.5f;  // the cell under the middle: 130 + 150 -> cell 2
    f.scroller->Snap();
    EXPECT_TRUE(f.scroller->IsTweening());
    EXPECT_TRUE(f.scroller->SnapJumping());
    EXPECT_FALSE(f.scrollRect->inertia());
    // Four frames are 1/16 s, a quarter of the tween: about 130 + 70 * 0.25 = 147.5.
    f.Frames(4);
    f.scroller->Snap();  // while jumping: ignored
    // A snap from here would choose cell 2 again, so the position can't tell whether the second
    // call was ignored. The event list can: it holds one start and one report.
    const float mid = f.scroller->ScrollPosition();
    EXPECT_GT(mid, 130);
    EXPECT_LT(mid, 200);
    f.Frames(20);
    EXPECT_FLOAT_EQ(f.scroller->ScrollPosition(), 200);
    EXPECT_FALSE(f.scroller->IsTweening());
    EXPECT_TRUE(f.scrollRect->inertia());  // the remembered setting came back
    EXPECT_EQ(events, (std::vector<std::string>{"tween on", "snapped 2/2", "tween off"}));
}

// Deactivating has to do the clean-up that the tween does at its end: both flags go down and the
// inertia switched off for the snap comes back. With the jumping flag left up, later snaps would
// be ignored.
TEST_F(SnapTest, DeactivatedDuringASnapItEndsAndLaterSnapsWork) {
    f.scroller->snapTweenType = TT::linear;
    f.scroller->snapTweenTime = 0.25f;
    f.scroller->Snap();
    f.Frames(2);
    f.scroller->gameObject()->SetActive(false);  // stops the tween's routine
    EXPECT_FALSE(f.scroller->SnapJumping());
    EXPECT_FALSE(f.scroller->IsTweening());
    EXPECT_TRUE(f.scrollRect->inertia());
    f.scroller->gameObject()->SetActive(true);
    events.clear();
    f.scroller->snapTweenType = TT::immediate;
    // Two frames moved the position from 130 a little towards 100, so it is still inside cell 1.
    f.scroller->Snap();
    EXPECT_EQ(events, (std::vector<std::string>{"snapped 1/1", "tween off"}));
}

TEST_F(SnapTest, SlowScrollSnapsFromTheValueChangedEvent) {
    f.scroller->snapping = true;
    f.scroller->snapVelocityThreshold = 50;
    // The scroll size is 2000 - 300 = 1700 and the normalized position is 1 at the top, so this
    // puts the view at 260, inside cell 2. No call to Snap() is made here.
    f.scrollRect->set_verticalNormalizedPosition(1 - 260.0f / 1700);
    f.Frames(1);
    EXPECT_NE(std::find(events.begin(), events.end(), "snapped 2/2"), events.end());
    EXPECT_FLOAT_EQ(f.scroller->ScrollPosition(), 200);
}

TEST(QuillrowJumps, LoopTargetIsTheNearestCopy) {
    // Three cells of 100 already cover the view of 250, so the table is three copies with 900 in
    // all, and the scroller starts on the middle copy at 300.
    ScrollerFixture f({.viewLength = 250, .loop = true});
    f.Load(Repeat(100, 3));
    // From 300, data 2 sits at 200, 500 and 800: 200 is nearest.
    f.scroller->JumpToDataIndex(2, 0, 0, false, TT::immediate, 0, nullptr);
    EXPECT_FLOAT_EQ(f.scroller->ScrollPosition(), 200);
    // From 250, data 1 at 100 and 400 is 150 away both ways: the later copy wins.
    f.scroller->set_ScrollPosition(250);
    f.scroller->JumpToDataIndex(1, 0, 0, false, TT::immediate, 0, nullptr);
    EXPECT_FLOAT_EQ(f.scroller->ScrollPosition(), 400);
}

// Stored sizes include the spacing: the first is 100 and the others 110, so the offsets run 100,
// 210, 320, 430, 540, 650. A cell starts at the offset before it plus the spacing, as 320 + 10 =
// 330 for cell 3.
TEST(QuillrowJumps, CellOffsetSpacingAndTheUncalledForms) {
    ScrollerFixture f({.spacing = 10});
    f.Load(Repeat(100, 20));
    // Middle of cell 3 at the middle of the view: 330 + 0.5 * 120 - 150, less the spacing.
    f.scroller->JumpToDataIndex(3, 0.5f, 0.5f, true, TT::immediate, 0, nullptr);
    // With the spacing used, the cell counts as 100 plus 10 on each side: 330 + 60 - 150 = 240,
    // and 240 - 10 = 230.
    EXPECT_FLOAT_EQ(f.scroller->ScrollPosition(), 230);
    // After starts from the cell's end offset, 540 for cell 4, and adds the spacing. Before, in
    // the next jump, takes it off the cell's start, 210 + 10 = 220.
    f.scroller->JumpToDataIndex(4, Pos::After, true);
    EXPECT_FLOAT_EQ(f.scroller->ScrollPosition(), 540 + 10);
    f.scroller->JumpToDataIndex(2, Pos::Before, true);
    EXPECT_FLOAT_EQ(f.scroller->ScrollPosition(), 220 - 10);
    // The timed jump eases out over its time on the frames' unscaled time.
    f.player.time().timeScale = 0.25;
    f.scroller->JumpToDataIndex(6, 0, 0, 0, 0.25f);
    // Eight frames are 0.125 s, half of the jump's time. On scaled time t would be only 0.125 and
    // the position about 315 instead of 547.5.
    f.Frames(8);
    const float half = f.scroller->ScrollPosition();
    EXPECT_NEAR(half, 210 + (660 - 210) * 0.75f, 0.5f);  // t = 0.5: 1 - (1 - t)^2
    f.Frames(8);
    EXPECT_NEAR(f.scroller->ScrollPosition(), 660, 1e-3);
    f.scroller->JumpToDataIndex(1, 0, 0, 0, 0);  // no time: there at once
    EXPECT_NEAR(f.scroller->ScrollPosition(), 110, 1e-3);
}

class DeleteTest : public ::testing::Test {
protected:
    ScrollerFixture f;
    std::vector<std::pair<int, int>> deleted;  // data index, frame
    int frame = 0;
    // The handler only records. The sizes are not shortened, so the table keeps its twenty cells
    // and the same index can be deleted again.
    void SetUp() override {
        f.Load(Repeat(100, 20));
        f.scroller->cellViewDeleted = [this](int d) { deleted.emplace_back(d, frame); };
    }
    // Counts up before the frame runs, so a report from the first frame carries 1 and one made
    // before any frame carries 0.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            ++frame;
            f.Frames(1);
        }
    }
};

// The end index counts as outside: with cells 0 to 2 shown, 2 is reported just like 9 and -1.
// Frame 0 in each entry shows that the report is made within the call.
TEST_F(DeleteTest, OutsideTheVisibleRangeIsReportedAtOnce) {
    ASSERT_EQ(f.scroller->StartDataIndex(), 0);
    ASSERT_EQ(f.scroller->EndDataIndex(), 2);
    f.scroller->AddDeletingDataIndex(2);  // the last visible one
    f.scroller->AddDeletingDataIndex(9);
    f.scroller->AddDeletingDataIndex(-1);
    EXPECT_EQ(deleted, (std::vector<std::pair<int, int>>{{2, 0}, {9, 0}, {-1, 0}}));
    EXPECT_FALSE(f.scroller->HaveDeletingData());
}

// The delete time is 0.2 s. Eight frames are 0.125 s and leave 1 - 0.625 = 0.375 of the cell.
// Twelve frames, 0.1875 s, are still short, and the thirteenth reaches 0.203 s.
TEST_F(DeleteTest, VisibleCellShrinksAndIsReportedOnceOnFrame13) {
    f.scroller->AddDeletingDataIndex(1);
    EXPECT_TRUE(f.scroller->IsDeletingData(1));
    // An index that is not being deleted answers with its full size.
    EXPECT_FLOAT_EQ(f.scroller->GetDeletingCellViewSizeRatio(0), 1);
    Frames(8);
    EXPECT_FLOAT_EQ(f.scroller->GetDeletingCellViewSizeRatio(1), 0.375f);
    EXPECT_FLOAT_EQ(f.scroller->GetActiveCellView(1)->GetComponent<engine::UI::LayoutElement>()->minHeight, 37.5f);
    // This runs five frames past the end, where a second report would show up.
    Frames(10);
    EXPECT_EQ(deleted, (std::vector<std::pair<int, int>>{{1, 13}}));
    EXPECT_FALSE(f.scroller->HaveDeletingData());
}

TEST_F(DeleteTest, NoTimeASecondDeletionAndACellScrolledAway) {
    // No delete time: nothing left of the cell at the next step.
    f.scroller->CellViewDeleteTime = 0;
    f.scroller->AddDeletingDataIndex(0);
    // With a time of 0 the ratio is exactly 0, not the result of a division by zero.
    EXPECT_EQ(f.scroller->GetDeletingCellViewSizeRatio(0), 0);
    Frames(1);
    EXPECT_EQ(deleted.size(), 1u);
    f.scroller->CellViewDeleteTime = 0.2f;

    // A second deletion reports the first at once.
    deleted.clear();
    f.scroller->AddDeletingDataIndex(0);
    Frames(2);
    f.scroller->AddDeletingDataIndex(1);
    // The entry carries the current frame number, so data 0 is reported by the second
    // AddDeletingDataIndex itself, long before its 13 frames are over.
    EXPECT_EQ(deleted, (std::vector<std::pair<int, int>>{{0, frame}}));
    EXPECT_TRUE(f.scroller->IsDeletingData(1));

    // Scrolled out of view, it is still reported when its time is up.
    deleted.clear();
    f.scroller->set_ScrollPosition(1200);
    // Twenty frames are 0.3125 s, more than the 0.2 s the deletion takes.
    Frames(20);
    EXPECT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0].first, 1);

    // RemoveDeletingDataIndex clears whatever runs.
    f.scroller->set_ScrollPosition(0);
    Frames(1);
    f.scroller->AddDeletingDataIndex(0);
    f.scroller->RemoveDeletingDataIndex(42);
    EXPECT_FALSE(f.scroller->HaveDeletingData());
}

// Nothing is loaded, so data 0 is in no visible range and is handled like an index out of view.
TEST(QuillrowDelete, NoCellsReportsAtOnce) {
    ScrollerFixture f;
    std::vector<int> deleted;
    f.scroller->cellViewDeleted = [&](int d) { deleted.push_back(d); };
    f.scroller->AddDeletingDataIndex(0);
    EXPECT_EQ(deleted, (std::vector<int>{0}));
}

// ---------------------------------------------------------------- drag cell

struct RecordingScrollRect : engine::UI::ScrollRect {
    // One entry per handler call, in order. Each handler then goes on to the base class, so the
    // scroll view still reacts to the drag.
    std::vector<std::string> calls;
    void OnInitializePotentialDrag(engine::UI::PointerEventData& e) override {
        calls.push_back("potential");
        ScrollRect::OnInitializePotentialDrag(e);
    }
    void OnBeginDrag(engine::UI::PointerEventData& e) override {
        calls.push_back("begin");
        ScrollRect::OnBeginDrag(e);
    }
    void OnDrag(engine::UI::PointerEventData& e) override {
        calls.push_back("drag");
        ScrollRect::OnDrag(e);
    }
    void OnEndDrag(engine::UI::PointerEventData& e) override {
        calls.push_back("end");
        ScrollRect::OnEndDrag(e);
    }
};

// The cases show the states: 0 when the cell takes the drag, 1 for each move, the deciding one
// included, 2 at the end, and 3 once when the scroll view takes it instead. "potential" reaches
// the scroll view only in a vertical drag, so the cell holds it back until the direction is known.
// A drag below the threshold sends nothing to either side, not even an end.
TEST(QuillrowCellViewDrag, ThresholdDecidesBetweenCellAndScrollView) {
    using V = engine::Vector2;
    struct Case {
        const char* name;
        std::vector<V> moves;
        std::vector<int> states;
        std::vector<std::string> scroller;
    } cases[] = {
        {"vertical goes to the scroll view", {{3, 4}, {0, 6}}, {3}, {"potential", "begin", "drag", "drag", "end"}},
        {"horizontal is the cell's", {{4, -3}, {2, 0}}, {0, 1, 1, 2}, {}},
        {"equal both ways is the cell's", {{4, 4}}, {0, 1, 2}, {}},
        {"below the threshold: nothing", {{1, 1}, {2, -1}}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Player player;
        auto* sv = engine::GameObject::Create("View");
        sv->AddComponent<engine::RectTransform>();
        auto* rec = sv->AddComponent<RecordingScrollRect>();
        auto* cell = engine::GameObject::Create("Cell")->AddComponent<FrameWorkUI::QuillrowCellViewDrag>();
        cell->scroller = rec;
        std::vector<int> states;
        cell->OnDragDelegate = [&](FrameWorkUI::QuillrowCellViewDrag* who, int s, engine::UI::PointerEventData) {
            EXPECT_EQ(who, cell);
            states.push_back(s);
        };
        engine::UI::PointerEventData e;
        cell->OnInitializePotentialDrag(e);
        cell->OnBeginDrag(e);
        for (V m : c.moves) {
            e.delta = m;
            cell->OnDrag(e);
        }
        // The event object is reused, so the last move is cleared before the end.
        e.delta = {};
        cell->OnEndDrag(e);
        EXPECT_EQ(states, c.states);
        EXPECT_EQ(rec->calls, c.scroller);
        EXPECT_FALSE(cell->dragging);
        EXPECT_FALSE(cell->scrollerDragging);
    }
}

// The scroller is needed only once a drag turns out to be vertical: the potential-drag call passes
// without one, and the move of 9 throws.
TEST(QuillrowCellViewDrag, VerticalDragWithoutScrollerFails) {
    engine::Player player;
    auto* cell = engine::GameObject::Create("Cell")->AddComponent<FrameWorkUI::QuillrowCellViewDrag>();
    engine::UI::PointerEventData e;
    cell->OnInitializePotentialDrag(e);
    e.delta = {0, 9};
    EXPECT_THROW(cell->OnDrag(e), base::InvalidOperationException);
}

// Each question goes to a function set on the delegate, and one that is not set throws instead of
// answering 0.
TEST(QuillrowLuaDelegate, PassesQuestionsOnAndNamesAMissingFunction) {
    ScrollerFixture f;
    auto d = std::make_shared<FrameWorkUI::QuillrowLuaDelegate>();
    EXPECT_THROW(d->GetNumberOfCells(f.scroller), base::InvalidOperationException);
    d->GetNumberOfCellsFunc = [] { return 7; };
    d->GetCellViewSizeFunc = [](int i) { return 10.0f * static_cast<float>(i + 1); };
    d->GetCellViewFunc = [&](Quillrow* s, int, int) { return s->GetCellView(f.data->cellTemplate); };
    f.scroller->set_Delegate(d);
    f.Frames(1);
    EXPECT_EQ(f.scroller->NumberOfCells(), 7);
    // The sizes 10, 20 and so on to 70 add up to 280, less than the view's 300, so all seven cells
    // are shown.
    EXPECT_FLOAT_EQ(f.scroller->CellViewOffsets().Last(), 280);
    EXPECT_EQ(f.scroller->ActiveCount(), 7);
}

}  // namespace
