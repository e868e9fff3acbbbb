// The recycling scroller: set-up, size table, visible range, recycling,
// padders, loop mode, scrollbar visibility and the guarded edges.
#include <gtest/gtest.h>

#include <cmath>

#include "quillrow_test_support.h"
#include "ui/small_list.h"

using namespace quillrowtest;
using FrameWorkUI::Quillrow;
using Pos = FrameWorkUI::Quillrow::CellViewPositionEnum;

namespace {

// Loads lists of known sizes into a scroller and checks the table, the cells shown and the
// positions that follow from them. The view is 300 long unless a case sets another length, so
// twenty cells of 100 give a content of 2000 and a scroll range of 1700. A typical test sets a
// position, runs a frame and reads the state; where no frame is run, the setter has to do the work
// within its own call. Two tests build the object by hand, because the old content or the
// scrollbar must be in place before the scroller wakes.
std::vector<float> Values(const FrameWorkUI::SmallList<float>& l) {
    std::vector<float> v;
    for (int i = 0; i < l.Count; ++i) v.push_back(l[i]);
    return v;
}

// An entry's size takes in the spacing before it, so the first is 100 and the others 110. An
// offset is the running sum, where the cell ends. Before is the previous end plus the spacing, 100
// + 10 = 110 for cell 1, and After is the cell's own end, 320 for cell 2.
TEST(QuillrowTable, SizesOffsetsAndCellPositions) {
    ScrollerFixture f({.spacing = 10});
    f.Load(Repeat(100, 3));
    EXPECT_EQ(Values(f.scroller->CellViewSizes()), (std::vector<float>{100, 110, 110}));
    EXPECT_EQ(Values(f.scroller->CellViewOffsets()), (std::vector<float>{100, 210, 320}));
    EXPECT_FLOAT_EQ(f.scroller->GetScrollPositionForCellViewIndex(1, Pos::Before), 110);
    EXPECT_FLOAT_EQ(f.scroller->GetScrollPositionForCellViewIndex(2, Pos::After), 320);
    EXPECT_FLOAT_EQ(f.scroller->GetScrollPositionForCellViewIndex(0, Pos::Before), 0);
    // Past the table: the second-to-last offset, without padding.
    EXPECT_FLOAT_EQ(f.scroller->GetScrollPositionForCellViewIndex(9, Pos::Before), 210);
    // The container is as long as the cells and the padding.
    EXPECT_FLOAT_EQ(f.scroller->Container()->rect().height, 320);
    // A position belongs to the first cell whose end is not below it: 100 is still cell 0, and
    // 100.5 is cell 1. Past the last end, as at 1000, the last cell is given.
    struct Case {
        float at;
        int cell;
    } cases[] = {{0, 0}, {100, 0}, {100.5f, 1}, {210, 1}, {211, 2}, {1000, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        EXPECT_EQ(f.scroller->GetCellViewIndexAtPosition(c.at), c.cell);
    }
}

TEST(QuillrowTable, LeadingPaddingCountsInPositions) {
    // The last two padding numbers are top and bottom. The top one moves cell 1 from 110 to 115,
    // and both lengthen the container: 320 + 5 + 7 = 332.
    ScrollerFixture f({.spacing = 10, .padding = {1, 2, 5, 7}});
    f.Load(Repeat(100, 3));
    EXPECT_FLOAT_EQ(f.scroller->GetScrollPositionForCellViewIndex(1, Pos::Before), 115);
    EXPECT_FLOAT_EQ(f.scroller->Container()->rect().height, 332);
}

TEST(QuillrowCreation, ContainerPaddersAndRecycleBin) {
    // Vertical content is anchored along the top edge with its pivot there, horizontal content
    // along the left edge. The start of the list so stays in place when the container grows.
    struct Case {
        const char* name;
        bool horizontal;
        engine::Vector2 amin, amax, pivot;
    } cases[] = {
        {"vertical", false, {0, 1}, {1, 1}, {0.5f, 1}},
        {"horizontal", true, {0, 0}, {0, 1}, {0, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollerFixture f({.horizontal = c.horizontal, .spacing = 6, .padding = {1, 2, 3, 4}});
        engine::RectTransform* box = f.scroller->Container();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->gameObject()->name(), "Container");
        EXPECT_EQ(f.scrollRect->content(), box);
        EXPECT_EQ(box->anchorMin().x, c.amin.x);
        EXPECT_EQ(box->anchorMin().y, c.amin.y);
        EXPECT_EQ(box->anchorMax().x, c.amax.x);
        EXPECT_EQ(box->anchorMax().y, c.amax.y);
        EXPECT_EQ(box->pivot().x, c.pivot.x);
        EXPECT_EQ(box->pivot().y, c.pivot.y);
        auto* group = box->GetComponent<engine::UI::HorizontalOrVerticalLayoutGroup>();
        ASSERT_NE(group, nullptr);
        // Both directions are found through the shared base class, so the cast is what tells which
        // group was made.
        EXPECT_EQ(dynamic_cast<engine::UI::VerticalLayoutGroup*>(group) != nullptr, !c.horizontal);
        EXPECT_FLOAT_EQ(group->spacing, 6);
        EXPECT_EQ(group->padding, (engine::UI::RectOffset{1, 2, 3, 4}));
        EXPECT_EQ(group->childAlignment, engine::UI::TextAnchor::UpperLeft);
        EXPECT_TRUE(group->childForceExpandWidth && group->childForceExpandHeight);
        EXPECT_EQ(f.scrollRect->vertical(), !c.horizontal);
        EXPECT_EQ(f.scrollRect->horizontal(), c.horizontal);
        // The order of the children matters, as the layout group places them in turn and the
        // padders have to enclose the cells.
        EXPECT_EQ(box->GetChild(0)->gameObject()->name(), "First Padder");
        EXPECT_EQ(box->GetChild(1)->gameObject()->name(), "Last Padder");
        engine::Transform* bin = f.scroller->transform()->Find("Recycled Cells");
        ASSERT_NE(bin, nullptr);
        EXPECT_FALSE(bin->gameObject()->activeSelf());
    }
}

TEST(QuillrowCreation, ExistingContentIsReplaced) {
    engine::Player player;
    FrameWorkUI::RegisterQuillrowClasses();
    auto* go = engine::GameObject::Create("S");
    // Inactive until the components and the old content are in place, so that the scroller's
    // set-up finds them when SetActive(true) wakes it.
    go->SetActive(false);
    go->AddComponent<engine::RectTransform>();
    auto* sr = go->AddComponent<engine::UI::ScrollRect>();
    auto* old = engine::GameObject::Create("Old")->AddComponent<engine::RectTransform>();
    old->SetParent(go->transform(), false);
    sr->set_content(old);
    go->AddComponent<Quillrow>();
    go->SetActive(true);
    // The old content has to leave the tree, not merely be unset as the scroll view's content.
    EXPECT_EQ(go->transform()->Find("Old"), nullptr);
    EXPECT_EQ(sr->content()->gameObject()->name(), "Container");
}

// At 0 the view ends at 300, where cell 2 ends, so cell 3 is not shown. At 150 it spans 150 to 450
// and cuts cells 1 and 4, so four are needed. The padders stand in for the rest: one cell before,
// 100, and fifteen after, 1500.
TEST(QuillrowVisible, RangePaddersAndRecycling) {
    ScrollerFixture f;
    f.Load(Repeat(100, 20));
    EXPECT_EQ(f.scroller->StartCellViewIndex(), 0);
    EXPECT_EQ(f.scroller->EndCellViewIndex(), 2);
    EXPECT_EQ(f.ActiveCells(), (std::vector<int>{0, 1, 2}));
    // A padder with nothing to fill is switched off, so the layout group leaves it out.
    EXPECT_FALSE(f.scroller->FirstPadder()->gameObject()->activeSelf());

    f.scroller->set_ScrollPosition(150);
    f.Frames(1);
    EXPECT_EQ(f.scroller->StartCellViewIndex(), 1);
    EXPECT_EQ(f.scroller->EndCellViewIndex(), 4);
    EXPECT_EQ(f.ActiveCells(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(f.scroller->FirstPadder()->minHeight, 100);
    EXPECT_FLOAT_EQ(f.scroller->LastPadder()->minHeight, 1500);
    EXPECT_TRUE(f.scroller->FirstPadder()->gameObject()->activeSelf());
    // Cells sit between the padders, in order; the layout placed them.
    engine::Transform* box = f.scroller->Container();
    EXPECT_EQ(box->GetChild(0)->gameObject()->name(), "First Padder");
    EXPECT_EQ(box->GetChild(box->childCount() - 1)->gameObject()->name(), "Last Padder");
    // Child 0 is the padder and child 1 is cell 1, so cell 2 is child 2. It spans 200 to 300, and
    // the 250 below is its middle, counted downwards.
    auto* second = box->GetChild(2)->GetComponent<FrameWorkUI::QuillrowCellView>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->cellIndex, 2);
    EXPECT_FLOAT_EQ(-second->transform()->GetComponent<engine::RectTransform>()->anchoredPosition().y, 250);

    // To the end and back: only as many cell objects as were shown at once.
    int most = 0;
    // Steps of 37, and of 53 on the way back, do not divide the cell size, so the view stops at
    // many different offsets into a cell. A cell made while a used one lay parked would push the
    // number made above the most shown.
    for (float p = 150; p <= 1700; p += 37) {
        f.scroller->set_ScrollPosition(p);
        f.Frames(1);
        most = std::max(most, f.scroller->ActiveCount());
    }
    for (float p = 1700; p >= 0; p -= 53) {
        f.scroller->set_ScrollPosition(p);
        f.Frames(1);
        most = std::max(most, f.scroller->ActiveCount());
    }
    EXPECT_EQ(static_cast<int>(f.data->made.size()), most);
    EXPECT_EQ(f.scroller->ActiveCount() + f.scroller->RecycledCount(), most);
    // The comparison is by object, whatever index a parked cell carries: if another object now
    // shows that index, the parked one has to be inactive.
    for (auto* v : f.data->made) EXPECT_EQ(v->active, f.scroller->GetActiveCellView(v->cellIndex) == v);
}

TEST(QuillrowVisible, ScrollingTheViewMovesThePosition) {
    ScrollerFixture f;
    f.Load(Repeat(100, 20));
    // The scroller has to take its position from the view here, the reverse of set_ScrollPosition.
    f.scrollRect->set_verticalNormalizedPosition(1 - 450.0f / 1700);
    f.Frames(1);
    EXPECT_NEAR(f.scroller->ScrollPosition(), 450, 1e-3);
    EXPECT_EQ(f.scroller->StartCellViewIndex(), 4);
    // The clamp stops at the last cell's position.
    f.scroller->set_ScrollPosition(1e6f);
    // Cell 19 starts at 1900, beyond the 1700 that the view can scroll, so 1700 is not an upper
    // bound for the stored position.
    EXPECT_FLOAT_EQ(f.scroller->ScrollPosition(), 1900);
}

TEST(QuillrowVisible, ReloadStartsOverAndClearRecycledDestroysTheBin) {
    ScrollerFixture f;
    f.Load(Repeat(100, 20));
    f.scroller->set_ScrollPosition(850);  // four cells shown
    f.Frames(1);
    ASSERT_EQ(f.scroller->ActiveCount(), 4);
    f.data->sizes = Repeat(100, 10);
    f.scroller->ReloadData();
    f.Frames(1);
    EXPECT_FLOAT_EQ(f.scroller->ScrollPosition(), 0);
    EXPECT_EQ(f.ActiveCells(), (std::vector<int>{0, 1, 2}));
    EXPECT_FLOAT_EQ(f.scrollRect->verticalNormalizedPosition(), 1);  // the view went back to the top
    // Four cell objects were in use at 850, and only three are needed at 0, so one stays parked.
    EXPECT_EQ(f.scroller->RecycledCount(), 1);
    f.scroller->ClearRecycled();
    EXPECT_EQ(f.scroller->RecycledCount(), 0);
    // Only parked cells go; the table still has its ten entries.
    EXPECT_EQ(f.scroller->NumberOfCells(), 10);
}

TEST(QuillrowLoop, TripledTableJumpsKeepTheVelocity) {
    // One copy of 300 covers the view of 250, so the table is just tripled: cells 0 to 2, 3 to 5
    // and 6 to 8. Starting on the middle copy leaves one to scroll into on either side.
    ScrollerFixture f({.viewLength = 250, .loop = true});
    f.Load(Repeat(100, 3));
    EXPECT_EQ(f.scroller->CellViewSizes().Count, 9);
    EXPECT_EQ(f.scroller->LoopFirstCellIndex(), 3);
    EXPECT_EQ(f.scroller->LoopLastCellIndex(), 5);
    EXPECT_FLOAT_EQ(f.scroller->ScrollPosition(), 300);
    EXPECT_EQ(f.scroller->StartCellViewIndex(), 2);  // the cell ending at 300 still counts

    f.scroller->set_ScrollPosition(40);
    f.scroller->set_LinearVelocity(500);
    // The jump is one copy long, 300, so the same data stays in view: 40 becomes 340. LateUpdate
    // is called alone, so no inertia from a whole frame alters the 500.
    f.scroller->LateUpdate();
    EXPECT_FLOAT_EQ(f.scroller->ScrollPosition(), 340);
    EXPECT_FLOAT_EQ(f.scroller->LinearVelocity(), 500);
    // Past the far trigger it comes back by one copy too.
    f.scroller->set_ScrollPosition(610);
    f.scroller->LateUpdate();
    EXPECT_FLOAT_EQ(f.scroller->ScrollPosition(), 310);

    f.scrollRect->StopMovement();
    // Switching the loop keeps the place within the data: 310 is 10 into the middle copy, and 10
    // becomes 310 again once the loop is back.
    f.scroller->set_Loop(false);
    EXPECT_FLOAT_EQ(f.scroller->ScrollPosition(), 10);
    EXPECT_EQ(f.scroller->CellViewSizes().Count, 3);
    f.scroller->ToggleLoop();
    EXPECT_FLOAT_EQ(f.scroller->ScrollPosition(), 310);
}

TEST(QuillrowLoop, ShortDataIsRepeatedToCoverTheViewFirst) {
    ScrollerFixture f({.viewLength = 250, .spacing = 10, .loop = true});
    f.Load(Repeat(50, 2));  // 110 in all: three rounds cover 250
    // Three rounds are added to the first, which makes 4 * 2 = 8 entries. Tripled, they give 24,
    // and the middle copy starts at entry 8.
    EXPECT_EQ(f.scroller->LoopFirstCellIndex(), 8);
    EXPECT_EQ(f.scroller->CellViewSizes().Count, 24);
    EXPECT_FLOAT_EQ(f.scroller->CellViewSizes()[2], 60);  // each copy adds the spacing to its first entry
}

TEST(QuillrowLoop, NoLengthAppendsNoCopies) {
    // With a total length of 0 no number of rounds could cover the view, so the table keeps just
    // the entries the data source gave.
    struct Case {
        const char* name;
        std::vector<float> sizes;
    } cases[] = {{"no cells", {}}, {"cells of no size", {0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollerFixture f({.loop = true});
        f.Load(c.sizes);
        EXPECT_EQ(f.scroller->CellViewSizes().Count, static_cast<int>(c.sizes.size()));
        EXPECT_FLOAT_EQ(f.scroller->ScrollPosition(), 0);
        EXPECT_EQ(f.scroller->StartDataIndex(), 0);
    }
}

TEST(QuillrowLoop, TinyCellsStopAtACappedTable) {
    // Every cell is shown at once here; one shared cell object keeps it cheap.
    struct OneCell : FixedDelegate {
        // Returns the template itself instead of asking the scroller for a cell, so tens of
        // thousands of entries make no objects.
        FrameWorkUI::QuillrowCellView* GetCellView(FrameWorkUI::Quillrow*, int, int) override { return cellTemplate; }
    };
    ScrollerFixture f({.loop = true});
    auto d = std::make_shared<OneCell>();
    d->cellTemplate = f.data->cellTemplate;
    d->sizes = std::vector<float>(3, 1e-6f);  // 10^8 rounds to cover the view
    f.scroller->set_Delegate(d);
    f.Frames(1);
    // A round is 3e-6 long against a view of 300. The cap of 65536 entries holds for the table
    // after tripling. It has to fall between rounds, since a cut inside one would break the order
    // of the data at the seam.
    EXPECT_LE(f.scroller->CellViewSizes().Count, 1 << 16);
    EXPECT_GT(f.scroller->CellViewSizes().Count, 3);
    EXPECT_EQ(f.scroller->CellViewSizes().Count % 9, 0);  // whole rounds, tripled
}

// OnlyIfNeeded weighs the content against the view: 200 against 300 hides the bar and 2000 shows
// it. With the loop on, the bar is hidden even though the list is long.
TEST(QuillrowScrollbar, VisibilityFollowsTheSetting) {
    struct Case {
        Quillrow::ScrollbarVisibilityEnum setting;
        bool shortList, loop, shown;
    } cases[] = {
        {Quillrow::ScrollbarVisibilityEnum::OnlyIfNeeded, false, false, true},
        {Quillrow::ScrollbarVisibilityEnum::OnlyIfNeeded, true, false, false},
        {Quillrow::ScrollbarVisibilityEnum::Always, true, false, true},
        {Quillrow::ScrollbarVisibilityEnum::Never, false, false, false},
        {Quillrow::ScrollbarVisibilityEnum::OnlyIfNeeded, false, true, false},
    };
    for (const Case& c : cases) {
        // Packs the case into one number for the failure message: Never with a long list and no
        // loop is 2 * 10 + 0 + 0 = 20.
        SCOPED_TRACE(static_cast<int>(c.setting) * 10 + c.shortList * 2 + c.loop);
        engine::Player player;
        FrameWorkUI::RegisterQuillrowClasses();
        auto* go = engine::GameObject::Create("S");
        go->SetActive(false);
        go->AddComponent<engine::RectTransform>()->set_sizeDelta({200, 300});
        auto* sr = go->AddComponent<engine::UI::ScrollRect>();
        auto* bar = engine::GameObject::Create("Bar")->AddComponent<engine::UI::Scrollbar>();
        sr->set_verticalScrollbar(bar);
        auto* q = go->AddComponent<Quillrow>();
        go->SetActive(true);
        auto d = std::make_shared<FixedDelegate>();
        auto* t = engine::GameObject::Create("T");
        t->AddComponent<engine::RectTransform>();
        d->cellTemplate = t->AddComponent<FrameWorkUI::QuillrowCellView>();
        d->sizes = Repeat(100, c.shortList ? 2 : 20);
        q->set_Delegate(d);
        q->set_Loop(c.loop);
        player.Frame(kDt);
        // No frame follows, so the setter itself has to bring the bar into line.
        q->set_ScrollbarVisibility(c.setting);
        EXPECT_EQ(bar->gameObject()->activeSelf(), c.shown);
    }
}

TEST(QuillrowEdges, NothingToScrollRestsAtTheStart) {
    struct Case {
        bool horizontal;
    } cases[] = {{false}, {true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.horizontal);
        ScrollerFixture f({.horizontal = c.horizontal});
        f.Load(Repeat(100, 3));  // exactly the view: scroll size 0
        // The clamp reaches to the last cell's start, 200, so 50 is within it although nothing can
        // scroll. The content still has to stay at 0.
        f.scroller->set_ScrollPosition(50);
        // A division by the scroll size would have put the content at NaN.
        const engine::Vector2 at = f.scroller->Container()->anchoredPosition();
        EXPECT_FLOAT_EQ(at.x, 0);
        EXPECT_FLOAT_EQ(at.y, 0);
        // The frames give the scroll view a chance to report back, which is how a bad content
        // position would spread to the scroller's own.
        f.Frames(2);
        EXPECT_TRUE(std::isfinite(f.scroller->ScrollPosition()));
    }
}

TEST(QuillrowEdges, NegativeIndicesAndTinyTablesGiveNoPositionOrCell) {
    ScrollerFixture f;
    EXPECT_EQ(f.scroller->StartDataIndex(), 0);  // no delegate
    EXPECT_EQ(f.scroller->NumberOfCells(), 0);
    f.Load(Repeat(100, 1));
    // With a single entry the answer is 0 even for After, where the offset alone would give 100.
    EXPECT_FLOAT_EQ(f.scroller->GetScrollPositionForCellViewIndex(0, Pos::After), 0);
    EXPECT_FLOAT_EQ(f.scroller->GetScrollPositionForCellViewIndex(3, Pos::Before), 0);
    EXPECT_EQ(f.ActiveCells(), (std::vector<int>{0}));
    f.Load(Repeat(100, 5));
    // A negative index gives 0 as well, instead of reaching in front of the table.
    EXPECT_FLOAT_EQ(f.scroller->GetScrollPositionForCellViewIndex(-1, Pos::After), 0);
    EXPECT_FLOAT_EQ(f.scroller->GetScrollPositionForDataIndex(-3, Pos::Before), 0);
    EXPECT_EQ(f.scroller->GetActiveCellView(-1), nullptr);
    EXPECT_EQ(f.scroller->GetActiveCellView(4), nullptr);  // not shown
}

// The handler changes the table while the scroller is still working through its cells. Afterwards
// each index in the range must have an active cell object of its own, and the count must match the
// range.
TEST(QuillrowEdges, CallbacksThatReloadDuringTheWalkLeaveAConsistentList) {
    ScrollerFixture f;
    f.Load(Repeat(100, 20));
    int reloads = 0;
    f.scroller->cellViewVisibilityChanged = [&](FrameWorkUI::QuillrowCellView*) {
        if (reloads < 3) {
            // Counted before the reload, because ReloadData can change cells and so call this
            // handler again; the limit of three ends the nesting. The loop follows the count, on
            // at 1, off at 2, and stays on at 3.
            ++reloads;
            f.scroller->ReloadData();
        }
        f.scroller->set_Loop(reloads % 2 == 1);
    };
    f.scroller->set_ScrollPosition(450);
    f.Frames(3);
    // Without the handler the next frames can bring the list to rest before it is checked.
    f.scroller->cellViewVisibilityChanged = nullptr;
    f.Frames(2);
    std::set<FrameWorkUI::QuillrowCellView*> seen;
    for (int i = 0; i < f.scroller->ActiveCount(); ++i) {
        auto* v = f.scroller->GetActiveCellView(f.scroller->StartCellViewIndex() + i);
        ASSERT_NE(v, nullptr);
        // insert gives false for an object already in the set, which would mean one cell holding
        // two places.
        EXPECT_TRUE(seen.insert(v).second);
        EXPECT_TRUE(v->active);
    }
    EXPECT_EQ(f.scroller->ActiveCount(), f.scroller->EndCellViewIndex() - f.scroller->StartCellViewIndex() + 1);
}

TEST(QuillrowEdges, ScrollingStateFollowsTheVelocity) {
    ScrollerFixture f;
    f.Load(Repeat(100, 20));
    std::vector<bool> states;
    f.scroller->scrollerScrollingChanged = [&](Quillrow*, bool s) { states.push_back(s); };
    f.scroller->set_LinearVelocity(300);
    f.Frames(1);
    EXPECT_TRUE(f.scroller->IsScrolling());
    // Six seconds of frames, enough for the inertia to bring 300 to rest. The list of states has
    // one entry per change, not one per frame.
    f.Frames(64 * 6);
    EXPECT_FALSE(f.scroller->IsScrolling());
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
}

// The source reports more cells than it has sizes for, so the rebuild for set_Loop breaks off
// part-way. The old table has to stay whole until a new one is complete, or sizes and offsets
// would no longer fit each other.
TEST(QuillrowEdges, FailingDataSourceLeavesTheTableAsItWas) {
    ScrollerFixture f;
    f.Load(Repeat(100, 20));
    f.data->sizes = Repeat(100, 5);
    f.data->extra = 10;  // the sixth size throws
    EXPECT_THROW(f.scroller->set_Loop(true), std::out_of_range);
    EXPECT_EQ(f.scroller->CellViewSizes().Count, 20);
    EXPECT_EQ(f.scroller->CellViewOffsets().Count, 20);
    EXPECT_FLOAT_EQ(f.scroller->CellViewOffsets().Last(), 2000);
    f.data->sizes = Repeat(100, 20);
    f.data->extra = 0;
    f.Frames(1);  // a later step rebuilds from good data
    // Although set_Loop threw, the loop setting stands and the rebuild is still due: 20 cells
    // tripled make 60.
    EXPECT_EQ(f.scroller->CellViewSizes().Count, 60);
}

// An empty list answers First and Last with 0 instead of throwing, while an index equal to Count
// throws even where the buffer has room.
TEST(SmallList, GrowsByDoublingAndShifts) {
    FrameWorkUI::SmallList<int> l;
    EXPECT_EQ(l.First(), 0);
    EXPECT_EQ(l.Last(), 0);
    for (int i = 0; i < 65; ++i) l.Add(i);
    // Item 65 does not fit into 64 slots, so they double to 128.
    EXPECT_EQ(l.data.size(), 128u);
    l.AddStart(-1);
    // The value comes first, then the index. With -1 in front the list is now -1, 0, 99, 1 and so
    // on up to 64, 67 items in all.
    l.Insert(99, 2);
    EXPECT_EQ(l[0], -1);
    EXPECT_EQ(l[2], 99);
    EXPECT_EQ(l.RemoveAt(2), 99);
    // Removing shifts the later items down by one, so slot 66 would still hold the old 64 if it
    // were not cleared.
    EXPECT_EQ(l.data[static_cast<size_t>(l.Count)], 0);  // freed slot cleared
    EXPECT_TRUE(l.Remove(5));
    EXPECT_FALSE(l.Contains(5));
    EXPECT_EQ(l.RemoveStart(), -1);
    EXPECT_EQ(l.RemoveEnd(), 64);
    EXPECT_THROW(l[l.Count], base::ArgumentOutOfRangeException);
    // Clear drops the items but keeps the 128 slots for later use.
    l.Clear();
    EXPECT_EQ(l.Count, 0);
    EXPECT_EQ(l.data.size(), 128u);
}

}  // namespace
