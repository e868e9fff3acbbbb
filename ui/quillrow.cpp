/*
 * Shows a long list in a scroll view while keeping cell views only for the visible index range.
 * Resize asks the delegate for the sizes, sums them into offsets and sets the container's length;
 * ResetVisibleCellViews then recycles views that left the range and adds those that entered it,
 * while two padders stand in for the cells without views. Scrolling updates the stored position
 * and RefreshActive follows it. In loop mode the table holds three equal sets, and the position
 * jumps between the ends of the middle one.
 */
#include "ui/quillrow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/scroll_rect.h"
#include "platform/engine/ui/scrollbar.h"

namespace FrameWorkUI {

using engine::Ref;
using engine::RectTransform;
using engine::Vector2;
namespace UI = engine::UI;

// Marks a walk over the cell lists; see the header on callbacks.
struct Quillrow::Walk {
    Quillrow& q;
    unsigned generation;
    // walking_ makes ReloadData put itself off while a walk runs. The generation is needed as
    // well, because Resize can be reached from a callback through set_Loop and rebuilds at once.
    explicit Walk(Quillrow& s) : q(s), generation(s.generation_) { ++q.walking_; }
    ~Walk() { --q.walking_; }
    // A callback rebuilt the lists under this walk.
    bool Interrupted() const { return q.generation_ != generation || !q.IsAlive(); }
};

namespace {
// Largest size table loop mode builds (all three sets).
constexpr int kMaxLoopEntries = 1 << 16;

// Clamp that tolerates hi < lo (gives lo), unlike std::clamp.
float ClampTo(float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); }
}  // namespace

// ---------------------------------------------------------------- creation

void Quillrow::Awake() {
    scrollRect_ = GetComponent<UI::ScrollRect>();
    if (!scrollRect_) {
        engine::Debug::LogError("Quillrow needs a ScrollRect on " + gameObject()->name());
        return;
    }
    scrollRectTransform_ = dynamic_cast<RectTransform*>(transform());
    // Content that came with the template goes at once, as the container built below takes its
    // place.
    if (RectTransform* old = scrollRect_->content()) engine::DestroyImmediate(old->gameObject());

    auto* go = engine::GameObject::Create("Container");
    auto* c = go->AddComponent<RectTransform>();
    c->SetParent(transform(), false);
    if (Vertical()) {
        layoutGroup_ = go->AddComponent<UI::VerticalLayoutGroup>();
        // Stretched across the width and hung from the top edge, so the height that Resize sets
        // later makes the container grow downward only.
        c->set_anchorMin({0, 1});
        c->set_anchorMax({1, 1});
        c->set_pivot({0.5f, 1});
    } else {
        layoutGroup_ = go->AddComponent<UI::HorizontalLayoutGroup>();
        c->set_anchorMin({0, 0});
        c->set_anchorMax({0, 1});
        c->set_pivot({0, 0.5f});
    }
    c->set_offsetMax(Vector2::zero());
    c->set_offsetMin(Vector2::zero());
    c->set_localScale(engine::Vector3::one());
    container_ = c;
    scrollRect_->set_content(c);
    scrollbar_ = Vertical() ? scrollRect_->verticalScrollbar() : scrollRect_->horizontalScrollbar();

    layoutGroup_->spacing = spacing;
    layoutGroup_->padding = padding;
    layoutGroup_->childAlignment = UI::TextAnchor::UpperLeft;
    layoutGroup_->childForceExpandHeight = true;
    layoutGroup_->childForceExpandWidth = true;
    scrollRect_->set_horizontal(!Vertical());
    scrollRect_->set_vertical(Vertical());

    // Both padders are made before any cell, so they are the first and last children; AddCellView
    // relies on this when it computes sibling indices.
    auto padder = [&](const char* name) {
        auto* p = engine::GameObject::Create(name);
        p->AddComponent<RectTransform>()->SetParent(c, false);
        return p->AddComponent<UI::LayoutElement>();
    };
    firstPadder_ = padder("First Padder");
    lastPadder_ = padder("Last Padder");
    auto* rc = engine::GameObject::Create("Recycled Cells");
    recycledContainer_ = rc->AddComponent<RectTransform>();
    recycledContainer_->SetParent(transform(), false);
    // Inactive, so the views parked below it are neither drawn nor updated until they are reused.
    rc->SetActive(false);

    // Update compares against these values; taking them here keeps its first frame from seeing a
    // change that never happened.
    lastScrollRectSize_ = ScrollRectSize();
    lastLoop_ = loop_;
    lastScrollbarVisibility_ = scrollbarVisibility_;
}

void Quillrow::OnEnable() {
    // A listener id of 0 means none is registered, so enabling twice does not add a second one.
    if (!scrollRect_ || valueChangedListener_) return;
    // The weak reference makes a listener that outlives this object do nothing.
    Ref<Quillrow> self(this);
    valueChangedListener_ = scrollRect_->onValueChanged.Add([self](Vector2 v) {
        if (Quillrow* q = self.get()) q->OnScrollRectValueChanged(v);
    });
}

void Quillrow::OnDisable() {
    if (UI::ScrollRect* s = scrollRect_.get(); s && valueChangedListener_) s->onValueChanged.Remove(valueChangedListener_);
    valueChangedListener_ = 0;
    // An inactive object stops its routines: a snap or tween under way will
    // never land, so its state ends here (else later snaps would be ignored
    // and the view left without inertia).
    if (!gameObject()->activeInHierarchy()) AbandonMotion(true);
}

// Ends the motion without a report, since a listener would be handed an object that is going away.
void Quillrow::OnDestroy() { AbandonMotion(false); }

void Quillrow::AbandonMotion(bool report) {
    if (snapJumping_) {
        // Each flag is cleared before the call that follows it, so whoever reacts to that call
        // sees the motion as already ended.
        snapJumping_ = false;
        if (UI::ScrollRect* s = scrollRect_.get()) s->set_inertia(snapInertia_);
    }
    if (isTweening_) {
        isTweening_ = false;
        if (report && scrollerTweeningChanged) scrollerTweeningChanged(this, false);
    }
}

// ---------------------------------------------------------------- properties

void Quillrow::set_Delegate(std::shared_ptr<IQuillrowDelegate> d) {
    delegate_ = std::move(d);
    // Only a request: the old views stay until the next Update or an earlier ReloadData rebuilds
    // them from the new delegate.
    reloadData_ = true;
}

int Quillrow::NumberOfCells() const {
    if (!delegate_) return 0;
    // A negative count is no cells.
    return std::max(0, delegate_->GetNumberOfCells(const_cast<Quillrow*>(this)));
}

int Quillrow::StartDataIndex() const {
    const int n = NumberOfCells();
    // View indices run on through the loop copies: with 5 data cells, view index 12 is data index
    // 2.
    return n > 0 ? activeStart_ % n : 0;
}

int Quillrow::EndDataIndex() const {
    const int n = NumberOfCells();
    return n > 0 ? activeEnd_ % n : 0;
}

UI::ScrollRect* Quillrow::ScrollRect() const { return scrollRect_.get(); }

float Quillrow::ScrollRectSize() const {
    RectTransform* r = scrollRectTransform_.get();
    if (!r) return 0;
    return Vertical() ? r->rect().height : r->rect().width;
}

float Quillrow::ScrollSize() const {
    RectTransform* c = container_.get();
    RectTransform* r = scrollRectTransform_.get();
    if (!c || !r) return 0;
    // Zero or negative when the whole content fits into the view, so callers test for a positive
    // value before dividing by it.
    return Vertical() ? c->rect().height - r->rect().height : c->rect().width - r->rect().width;
}

Vector2 Quillrow::Velocity() const { return scrollRect_ ? scrollRect_->velocity() : Vector2::zero(); }
void Quillrow::set_Velocity(Vector2 v) {
    if (scrollRect_) scrollRect_->set_velocity(v);
}
float Quillrow::LinearVelocity() const { return Vertical() ? Velocity().y : Velocity().x; }
void Quillrow::set_LinearVelocity(float v) { set_Velocity(Vertical() ? Vector2{0, v} : Vector2{v, 0}); }

void Quillrow::set_ScrollPosition(float value) { SetScrollPosition(value, false); }

// `sync`: move the scroll view even when the stored position is unchanged
// (after a rebuild the content may sit elsewhere).
void Quillrow::SetScrollPosition(float value, bool sync) {
    if (std::isnan(value)) value = 0;
    // The upper limit is the start of the last cell. With fewer than two table entries it is 0,
    // which pins the position to the start.
    value = ClampTo(value, 0, GetScrollPositionForCellViewIndex(sizes_.Count - 1, CellViewPositionEnum::Before));
    if (scrollPosition_ == value && !sync) return;
    scrollPosition_ = value;
    if (UI::ScrollRect* s = scrollRect_.get()) {
        // Nothing to scroll: rest at the start instead of dividing by it.
        const float size = ScrollSize();
        // Vertical normalized positions run from 1 at the top to 0 at the bottom: position 300 of
        // a scroll size of 1200 becomes 0.75.
        if (Vertical())
            s->set_verticalNormalizedPosition(size > 0 ? 1 - scrollPosition_ / size : 1);
        else
            s->set_horizontalNormalizedPosition(size > 0 ? scrollPosition_ / size : 0);
    }
    refreshActive_ = true;
}

void Quillrow::set_Loop(bool value) {
    if (loop_ == value) return;
    // Resize overwrites the position, so it is saved first. With a loop start of 500, position 120
    // becomes 620 and turns back into 120 when the loop ends; the way back works because Resize
    // leaves loopFirstScrollPosition_ alone outside loop mode.
    const float original = scrollPosition_;
    loop_ = value;
    Resize(false);
    set_ScrollPosition(loop_ ? loopFirstScrollPosition_ + original : original - loopFirstScrollPosition_);
    set_ScrollbarVisibility(scrollbarVisibility_);
}

void Quillrow::set_ScrollbarVisibility(ScrollbarVisibilityEnum value) {
    scrollbarVisibility_ = value;
    UI::Scrollbar* bar = scrollbar_.get();
    if (!bar || offsets_.Count == 0) return;
    // Short content has nothing to scroll and a loop has no real end, so in both cases only Always
    // shows the bar.
    if (offsets_.Last() < ScrollRectSize() || loop_)
        bar->gameObject()->SetActive(scrollbarVisibility_ == ScrollbarVisibilityEnum::Always);
    else
        bar->gameObject()->SetActive(scrollbarVisibility_ != ScrollbarVisibilityEnum::Never);
}

// ---------------------------------------------------------------- cells

QuillrowCellView* Quillrow::GetCellView(QuillrowCellView* cellPrefab) {
    if (!cellPrefab || !cellPrefab->IsAlive()) throw base::ArgumentNullException("cellPrefab");
    for (int i = 0; i < recycled_.Count; ++i) {
        QuillrowCellView* v = recycled_[i].get();
        if (v && v->cellIdentifier == cellPrefab->cellIdentifier) {
            // The view leaves the pool here but stays under the recycled container until
            // AddCellView moves it.
            recycled_.RemoveAt(i);
            return v;
        }
    }
    auto* made = dynamic_cast<QuillrowCellView*>(engine::Instantiate(cellPrefab, container_.get()));
    if (!made) throw base::InvalidOperationException("The cell template '" + cellPrefab->name() + "' could not be copied.");
    made->transform()->set_localPosition(engine::Vector3::zero());
    made->transform()->set_localScale(engine::Vector3::one());
    return made;
}

void Quillrow::ReloadData() {
    if (walking_ > 0) {
        // Rebuilding under a walk would pull the lists from under it.
        reloadData_ = true;
        return;
    }
    // Cleared before the work starts: a callback that asks for another reload while cells are
    // recycled sets it again, and the next Update honours it.
    reloadData_ = false;
    scrollPosition_ = 0;
    // Resize alone would keep the views still in range with their old data; emptying the list
    // first makes the delegate supply each one anew.
    RecycleAllCells();
    if (delegate_) Resize(false);
}

void Quillrow::RefreshActiveCellViews() {
    // Walks a copy, because RefreshCellView may change active_; views destroyed on the way read as
    // null and are skipped.
    std::vector<Ref<QuillrowCellView>> now(active_.data.begin(), active_.data.begin() + active_.Count);
    for (auto& r : now)
        if (QuillrowCellView* v = r.get()) v->RefreshCellView();
}

void Quillrow::ClearRecycled() {
    std::vector<Ref<QuillrowCellView>> gone(recycled_.data.begin(), recycled_.data.begin() + recycled_.Count);
    // Emptied before the views are destroyed, so nothing that runs during their destruction can
    // take a dying view from the pool.
    recycled_.Clear();
    for (auto& r : gone)
        if (QuillrowCellView* v = r.get()) engine::DestroyImmediate(v->gameObject());
}

QuillrowCellView* Quillrow::GetActiveCellView(int cellIndex) const {
    if (cellIndex < 0 || cellIndex < activeStart_ || cellIndex > activeEnd_) return nullptr;
    for (int i = 0; i < active_.Count; ++i)
        if (QuillrowCellView* v = active_[i].get(); v && v->cellIndex == cellIndex) return v;
    return nullptr;
}

// ---------------------------------------------------------------- positions

float Quillrow::GetScrollPositionForCellViewIndex(int cellViewIndex, CellViewPositionEnum insertPosition) const {
    // Too small a table or a negative index has no position to give.
    if (NumberOfCells() == 0 || offsets_.Count == 0 || cellViewIndex < 0 || sizes_.Count < 2) return 0;
    // The first cell has no predecessor, and the lookup below would read index -1.
    if (cellViewIndex == 0 && insertPosition == CellViewPositionEnum::Before) return 0;
    // An offset is the end of its cell, with the spacing before the cell included. Three cells of
    // 50 with spacing 10 have offsets 50, 110 and 170, so without padding cell 1 starts at 50 + 10
    // = 60 and ends at 110.
    if (cellViewIndex < offsets_.Count) {
        if (insertPosition == CellViewPositionEnum::Before)
            return offsets_[cellViewIndex - 1] + spacing + LeadingPadding();
        return offsets_[cellViewIndex] + LeadingPadding();
    }
    // An index past the table falls back to the end of the last cell but one; the size check above
    // guarantees that this entry exists.
    return offsets_[offsets_.Count - 2];
}

float Quillrow::GetScrollPositionForDataIndex(int dataIndex, CellViewPositionEnum insertPosition) const {
    // Loop mode looks in the second round of the data: data index 3 of 10 is view index 13.
    return GetScrollPositionForCellViewIndex(loop_ ? NumberOfCells() + dataIndex : dataIndex, insertPosition);
}

int Quillrow::GetCellViewIndexAtPosition(float position) const {
    // Binary search for the first cell whose end reaches the position. With offsets 50, 110, 170
    // and no padding, 60 gives cell 1; a position past the end gives the last cell, and an empty
    // table gives 0.
    int low = 0, high = offsets_.Count - 1;
    const float pad = LeadingPadding();
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (offsets_[mid] + pad >= position)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

void Quillrow::CalculateCurrentActiveCellRange(int& start, int& end) const {
    start = GetCellViewIndexAtPosition(scrollPosition_);
    end = GetCellViewIndexAtPosition(scrollPosition_ + ScrollRectSize());
}

// ---------------------------------------------------------------- the size table

void Quillrow::Resize(bool keepPosition) {
    // Tells every walk under way that its lists are being replaced, so that it stops at its next
    // check.
    ++generation_;
    const float original = scrollPosition_;
    // Built aside and swapped in: a data source that fails half way leaves
    // the old table (and its offsets) as they were.
    SmallList<float>& sizes = spareSizes_;
    sizes.Clear();
    const float total = AddCellViewSizes(sizes);
    int loopFirst = 0, loopLast = 0;
    if (loop_ && total > 0) {  // a table of no length could never cover the view
        if (total < ScrollRectSize()) {
            // Cells of almost no size would ask for endless rounds (and an
            // int beyond range): the table stops at kMaxLoopEntries.
            const double rounds = std::ceil(static_cast<double>(ScrollRectSize()) / total);
            // One set may fill a third of the limit because it is tripled below; one round is
            // taken off because the set already holds it.
            const double room = std::floor(static_cast<double>(kMaxLoopEntries) / 3 / sizes.Count) - 1;
            DuplicateCellViewSizes(sizes, static_cast<int>(std::max(0.0, std::min(rounds, room))), sizes.Count);
        }
        // Example: 4 cells of total length 100 in a view of 350 get ceil(3.5) = 4 extra rounds, so
        // a set has 20 entries. The middle set is then 20 to 39, and the finished table has 60.
        loopFirst = sizes.Count;
        loopLast = loopFirst * 2 - 1;
        DuplicateCellViewSizes(sizes, 2, sizes.Count);
    }
    std::swap(sizes_, spareSizes_);
    if (loop_) {
        loopFirstCellIndex_ = loopFirst;
        loopLastCellIndex_ = loopLast;
    }
    CalculateCellViewOffsets();
    if (RectTransform* c = container_.get()) {
        // Offsets hold cells and spacing only, so the padding at both ends is added here.
        const float length = (offsets_.Count ? offsets_.Last() : 0) +
                             static_cast<float>(Vertical() ? padding.vertical() : padding.horizontal());
        Vector2 sd = c->sizeDelta();
        if (Vertical()) sd.y = length; else sd.x = length;
        c->set_sizeDelta(sd);
    }
    if (loop_) {
        const float view = ScrollRectSize();
        loopFirstScrollPosition_ =
            GetScrollPositionForCellViewIndex(loopFirstCellIndex_, CellViewPositionEnum::Before) + spacing * 0.5f;
        loopLastScrollPosition_ =
            GetScrollPositionForCellViewIndex(loopLastCellIndex_, CellViewPositionEnum::After) - view + spacing * 0.5f;
        // The triggers lie one view length outside the resting positions: with a first position of
        // 2000 and a view of 350, the jump comes below 1650.
        loopFirstJumpTrigger_ = loopFirstScrollPosition_ - view;
        loopLastJumpTrigger_ = loopLastScrollPosition_ + view;
    }
    ResetVisibleCellViews();
    const float next = keepPosition ? original : loop_ ? loopFirstScrollPosition_ : 0;
    // The visible cells were just chosen for the old position; this call also requests a refresh,
    // which corrects the range for the new one.
    SetScrollPosition(next, true);
    set_ScrollbarVisibility(scrollbarVisibility_);
}

float Quillrow::AddCellViewSizes(SmallList<float>& sizes) {
    float total = 0;
    const int n = NumberOfCells();
    for (int i = 0; i < n; ++i) {
        // Every entry but the first carries the spacing before its cell, so that plain sums give
        // the offsets. The deletion ratio scales the cell alone, not its spacing.
        float size = delegate_->GetCellViewSize(this, i) * GetDeletingCellViewSizeRatio(i) + (i == 0 ? 0 : spacing);
        sizes.Add(size);
        total += size;
    }
    return total;
}

void Quillrow::DuplicateCellViewSizes(SmallList<float>& sizes, int numberOfTimes, int cellCount) {
    // A copied first cell now has a neighbour before it and gains the spacing it lacked: 50, 60,
    // 60 is repeated as 60, 60, 60.
    for (int i = 0; i < numberOfTimes; ++i)
        for (int j = 0; j < cellCount; ++j) sizes.Add(sizes[j] + (j == 0 ? spacing : 0));
}

void Quillrow::CalculateCellViewOffsets() {
    offsets_.Clear();
    float offset = 0;
    for (int i = 0; i < sizes_.Count; ++i) {
        offset += sizes_[i];
        offsets_.Add(offset);
    }
}

// ---------------------------------------------------------------- visible cells

void Quillrow::ResetVisibleCellViews() {
    int start = 0, end = 0;
    CalculateCurrentActiveCellRange(start, end);
    Walk walk(*this);
    std::vector<int> kept;
    // Recycling changes active_, so the loop runs over a copy.
    std::vector<Ref<QuillrowCellView>> now(active_.data.begin(), active_.data.begin() + active_.Count);
    for (auto& r : now) {
        QuillrowCellView* v = r.get();
        if (!v) {
            active_.Remove(r);  // destroyed by someone else
            continue;
        }
        // A callback for an earlier cell may already have taken this one out of the list.
        if (!active_.Contains(r)) continue;
        if (v->cellIndex < start || v->cellIndex > end) {
            RecycleCell(r);
            if (walk.Interrupted()) return;
        } else {
            kept.push_back(v->cellIndex);
        }
    }
    if (kept.empty()) {
        for (int i = start; i <= end; ++i) {
            AddCellView(i, ListPositionEnum::Last);
            if (walk.Interrupted()) return;
        }
    } else {
        // active_ is kept in index order, so the ends of `kept` are its lowest and highest index.
        // With 4 to 6 kept and a new range of 2 to 7, cells 3 and 2 go in at the front, in that
        // order so that they end up ascending, and then 7 at the back.
        const int first = kept.front(), last = kept.back();
        for (int i = end; i >= start; --i)
            if (i < first) {
                AddCellView(i, ListPositionEnum::First);
                if (walk.Interrupted()) return;
            }
        for (int i = start; i <= end; ++i)
            if (i > last) {
                AddCellView(i, ListPositionEnum::Last);
                if (walk.Interrupted()) return;
            }
    }
    // An interrupted walk has returned before this point, so it cannot overwrite the range stored
    // by the rebuild that stopped it.
    activeStart_ = start;
    activeEnd_ = end;
    SetPadders();
}

void Quillrow::SetCellMinSize(QuillrowCellView* cell) {
    auto* le = cell->GetComponent<UI::LayoutElement>();
    if (!le) le = cell->gameObject()->AddComponent<UI::LayoutElement>();
    if (!le || cell->cellIndex < 0 || cell->cellIndex >= sizes_.Count) return;
    // Takes out the spacing contained in the table entry, because the layout group adds its own
    // between the children.
    const float size = sizes_[cell->cellIndex] - (cell->cellIndex > 0 ? spacing : 0);
    if (Vertical())
        le->minHeight = size;
    else
        le->minWidth = size;
}

void Quillrow::AddCellView(int cellIndex, ListPositionEnum listPosition) {
    const int n = NumberOfCells();
    if (n == 0 || cellIndex < 0 || cellIndex >= sizes_.Count) return;
    const int dataIndex = cellIndex % n;
    QuillrowCellView* v = delegate_->GetCellView(this, dataIndex, cellIndex);
    if (!v || !v->IsAlive()) {
        engine::Debug::LogError("Quillrow: the delegate gave no cell view for data index " + std::to_string(dataIndex));
        return;
    }
    v->cellIndex = cellIndex;
    v->dataIndex = dataIndex;
    v->active = true;
    if (RectTransform* c = container_.get()) v->transform()->SetParent(c, false);
    v->transform()->set_localScale(engine::Vector3::one());
    SetCellMinSize(v);
    Ref<QuillrowCellView> r(v);
    recycled_.Remove(r);  // a delegate may hand back a recycled cell itself
    active_.Remove(r);
    if (listPosition == ListPositionEnum::First) {
        active_.AddStart(r);
        // Index 0 belongs to the first padder.
        v->transform()->SetSiblingIndex(1);
    } else {
        active_.Add(r);
        // The new cell is already counted as a child: with two padders and three cells there are
        // five children, and index 3 is the place just before the last padder.
        if (RectTransform* c = container_.get()) v->transform()->SetSiblingIndex(c->childCount() - 2);
    }
    // Called last, when the view is fully placed, because a listener may rebuild the lists; the
    // caller checks for that right after.
    if (cellViewVisibilityChanged) cellViewVisibilityChanged(v);
}

// Takes the Ref by value, since a caller may pass active_[0], a slot that changes with the removal
// below.
void Quillrow::RecycleCell(Ref<QuillrowCellView> cell) {
    active_.Remove(cell);
    QuillrowCellView* v = cell.get();
    if (!v) return;
    recycled_.Add(cell);
    if (RectTransform* rc = recycledContainer_.get()) v->transform()->SetParent(rc, true);
    v->dataIndex = 0;
    v->cellIndex = 0;
    v->active = false;
    if (cellViewVisibilityChanged) cellViewVisibilityChanged(v);
}

void Quillrow::RecycleAllCells() {
    // Raised before the Walk reads it, so outer walks stop while this one does not count as
    // interrupted by its own change.
    ++generation_;
    Walk walk(*this);
    while (active_.Count > 0) RecycleCell(active_[0]);
    activeStart_ = 0;
    activeEnd_ = 0;
}

void Quillrow::SetPadders() {
    if (NumberOfCells() == 0 || offsets_.Count == 0) return;
    if (activeStart_ < 0 || activeEnd_ >= offsets_.Count || activeStart_ >= sizes_.Count) return;
    // The length before the first visible cell is that cell's end less its entry: with offsets 50,
    // 110, 170 and a start of 2, it is 170 - 60 = 110.
    const float first = offsets_[activeStart_] - sizes_[activeStart_];
    const float last = offsets_.Last() - offsets_[activeEnd_];
    auto set = [&](UI::LayoutElement* le, float size) {
        if (!le) return;
        if (Vertical())
            le->minHeight = size;
        else
            le->minWidth = size;
        // An empty padder must be inactive, or the layout group would still put spacing beside it
        // and shift the cells.
        le->gameObject()->SetActive(size > 0);
    };
    set(firstPadder_.get(), first);
    set(lastPadder_.get(), last);
}

void Quillrow::RefreshActive() {
    refreshActive_ = false;
    if (loop_) {
        // The overshoot is carried across the jump: at 1640 with a trigger of 1650, the view lands
        // 10 before loopLastScrollPosition_. Equal sets make the same cells appear there.
        if (scrollPosition_ < loopFirstJumpTrigger_) {
            // Saved and set again around the jump, so that a glide goes on at the same speed.
            const Vector2 v = Velocity();
            set_ScrollPosition(loopLastScrollPosition_ - (loopFirstJumpTrigger_ - scrollPosition_));
            set_Velocity(v);
        } else if (scrollPosition_ > loopLastJumpTrigger_) {
            const Vector2 v = Velocity();
            set_ScrollPosition(loopFirstScrollPosition_ + (scrollPosition_ - loopLastJumpTrigger_));
            set_Velocity(v);
        }
    }
    int start = 0, end = 0;
    CalculateCurrentActiveCellRange(start, end);
    // Movement within the same cells needs no new views, which keeps small scroll steps cheap.
    if (start == activeStart_ && end == activeEnd_) return;
    ResetVisibleCellViews();
}

void Quillrow::OnScrollRectValueChanged(Vector2 value) {
    const float size = ScrollSize();
    // The inverse of SetScrollPosition: y = 0.75 with a scroll size of 1200 gives position 300.
    scrollPosition_ = size > 0 ? (Vertical() ? 1 - value.y : value.x) * size : 0;
    refreshActive_ = true;
    if (scrollerScrolled) scrollerScrolled(this, value, scrollPosition_);
    // Movement caused by a snap must not start another one, hence the snapJumping_ test.
    if (snapping && !snapJumping_ && std::fabs(LinearVelocity()) <= snapVelocityThreshold) Snap();
    RefreshActive();
}

// ---------------------------------------------------------------- frame steps

void Quillrow::Update() {
    // Comes first, so that the checks below work on the rebuilt table.
    if (reloadData_) ReloadData();
    // Only loop mode builds its table and triggers from the view's length, so a changed view size
    // forces a rebuild there alone.
    if ((loop_ && lastScrollRectSize_ != ScrollRectSize()) || loop_ != lastLoop_) {
        Resize(true);
        lastScrollRectSize_ = ScrollRectSize();
        lastLoop_ = loop_;
    }
    if (lastScrollbarVisibility_ != scrollbarVisibility_) {
        set_ScrollbarVisibility(scrollbarVisibility_);
        lastScrollbarVisibility_ = scrollbarVisibility_;
    }
    const float speed = std::fabs(LinearVelocity());
    const float rate = scrollRect_ ? scrollRect_->decelerationRate() : 0;
    // The deceleration rate doubles as the speed limit for resting: at a rate of 0.135, a speed of
    // 0.1 counts as stopped. Zero is tested separately, as it is not below a rate of 0. Listeners
    // hear of changes only.
    if ((speed < rate || speed == 0) && isScrolling_) {
        isScrolling_ = false;
        if (scrollerScrollingChanged) scrollerScrollingChanged(this, false);
    } else if (speed >= rate && speed != 0 && !isScrolling_) {
        isScrolling_ = true;
        if (scrollerScrollingChanged) scrollerScrollingChanged(this, true);
    }
    if (jumpTime_ > 0) StepTimedJump();
}

void Quillrow::LateUpdate() {
    // Picks up position changes from this frame that no scroll report has handled yet.
    if (refreshActive_) RefreshActive();
    if (deletingDataIndex_ >= 0) UpdateDeletingAnim();
}

}  // namespace FrameWorkUI
