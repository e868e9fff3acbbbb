#pragma once
// FrameWorkUI.Quillrow: a list of any length on a scroll view with only as
// many cell objects as the view shows at once. A data source (the delegate)
// gives the number of cells, the size of each along the scroll axis and the
// cell object for a data index; the scroller keeps a table of sizes and
// cumulative offsets, stands two padders in for the cells not shown and moves
// cell objects between the visible list and a recycle list as the view
// scrolls. Loop mode shows the data three times over (more when it is
// shorter than the view) with silent jumps between the copies.
//
// Set-up: the component goes on an object with an engine.UI.ScrollRect; its
// Awake builds "Container" (the scroll view's new content, with a layout
// group), "First Padder", "Last Padder" and the inactive "Recycled Cells",
// so the direction, spacing and padding must be set before it wakes (in the
// template, or on an inactive object).
//
// Frame steps: Update reloads a marked list, follows loop and view-size
// changes and the scrolling state, and runs the timed jump; LateUpdate
// (after the scroll view's own, which raises its value-changed event when
// the content moved) refreshes the visible cells and steps the delete
// animation. Snap and the tweened jump run as a routine of this component.
//
// Lifetime: cell objects are made from the template handed to GetCellView
// and belong to the scene (children of the container or of "Recycled
// Cells"); the lists hold weak references, so a cell destroyed by someone
// else is dropped. The delegate is shared. Callbacks may reload or change the
// list: a reload asked for while the scroller walks its cells waits for the
// next frame step; other changes end the walk they interrupted.
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ui/layout.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/scroll_rect.h"
#include "platform/engine/ui/scrollbar.h"
#include "ui/small_list.h"

namespace FrameWorkUI {

class Quillrow;

class QuillrowCellView : public engine::GameBehaviour {
public:
    // Cells are reused only for a template of the same identifier.
    std::string cellIdentifier;
    int cellIndex = 0;
    int dataIndex = 0;
    bool active = false;

    virtual void RefreshCellView() {}
};

// The data source, in slot order.
class IQuillrowDelegate {
public:
    virtual ~IQuillrowDelegate() = default;
    virtual int GetNumberOfCells(Quillrow* scroller) = 0;
    virtual float GetCellViewSize(Quillrow* scroller, int dataIndex) = 0;
    // Usually scroller->GetCellView(template) after filling the cell.
    virtual QuillrowCellView* GetCellView(Quillrow* scroller, int dataIndex, int cellIndex) = 0;
};

using CellViewVisibilityChangedDelegate = std::function<void(QuillrowCellView*)>;
using ScrollerScrolledDelegate = std::function<void(Quillrow*, engine::Vector2, float)>;
using ScrollerSnappedDelegate = std::function<void(Quillrow*, int, int)>;
using ScrollerScrollingChangedDelegate = std::function<void(Quillrow*, bool)>;
using ScrollerTweeningChangedDelegate = std::function<void(Quillrow*, bool)>;
using CellViewDeletedDelegate = std::function<void(int)>;

class Quillrow : public engine::GameBehaviour {
public:
    enum class ScrollDirectionEnum : int { Vertical = 0, Horizontal = 1 };
    enum class CellViewPositionEnum : int { Before = 0, After = 1 };
    enum class ScrollbarVisibilityEnum : int { OnlyIfNeeded = 0, Always = 1, Never = 2 };
    enum class ListPositionEnum : int { First = 0, Last = 1 };
    enum class TweenType : int {
        immediate = 0, linear, spring,
        easeInQuad, easeOutQuad, easeInOutQuad,
        easeInCubic, easeOutCubic, easeInOutCubic,
        easeInQuart, easeOutQuart, easeInOutQuart,
        easeInQuint, easeOutQuint, easeInOutQuint,
        easeInSine, easeOutSine, easeInOutSine,
        easeInExpo, easeOutExpo, easeInOutExpo,
        easeInCirc, easeOutCirc, easeInOutCirc,
        easeInBounce, easeOutBounce, easeInOutBounce,
        easeInBack, easeOutBack, easeInOutBack,
        easeInElastic, easeOutElastic, easeInOutElastic,
    };

    // ---- settings
    ScrollDirectionEnum scrollDirection = ScrollDirectionEnum::Vertical;
    float spacing = 0;
    engine::UI::RectOffset padding;
    bool snapping = false;
    float snapVelocityThreshold = 0;
    float snapWatchOffset = 0;
    float snapJumpToOffset = 0;
    float snapCellCenterOffset = 0;
    bool snapUseCellSpacing = false;
    TweenType snapTweenType = TweenType::immediate;
    float snapTweenTime = 0;
    float CellViewDeleteTime = 0.2f;

    // ---- events (each called only when set)
    CellViewVisibilityChangedDelegate cellViewVisibilityChanged;
    ScrollerScrolledDelegate scrollerScrolled;
    ScrollerSnappedDelegate scrollerSnapped;
    ScrollerScrollingChangedDelegate scrollerScrollingChanged;
    ScrollerTweeningChangedDelegate scrollerTweeningChanged;
    CellViewDeletedDelegate cellViewDeleted;

    // ---- properties
    const std::shared_ptr<IQuillrowDelegate>& Delegate() const { return delegate_; }
    // Reloads in the next frame step.
    void set_Delegate(std::shared_ptr<IQuillrowDelegate> d);
    float ScrollPosition() const { return scrollPosition_; }
    // Clamped to 0 .. the last cell's position (before).
    void set_ScrollPosition(float value);
    bool Loop() const { return loop_; }
    void set_Loop(bool value);
    ScrollbarVisibilityEnum ScrollbarVisibility() const { return scrollbarVisibility_; }
    void set_ScrollbarVisibility(ScrollbarVisibilityEnum value);
    engine::Vector2 Velocity() const;
    void set_Velocity(engine::Vector2 v);
    float LinearVelocity() const;
    void set_LinearVelocity(float v);
    bool IsScrolling() const { return isScrolling_; }
    bool IsTweening() const { return isTweening_; }
    int StartCellViewIndex() const { return activeStart_; }
    int EndCellViewIndex() const { return activeEnd_; }
    // 0 without cells.
    int StartDataIndex() const;
    int EndDataIndex() const;
    int NumberOfCells() const;
    engine::UI::ScrollRect* ScrollRect() const;
    float ScrollRectSize() const;
    bool SnapJumping() const { return snapJumping_; }

    // ---- operations
    QuillrowCellView* GetCellView(QuillrowCellView* cellPrefab);
    void ReloadData();
    void RefreshActiveCellViews();
    void ClearRecycled();
    void ToggleLoop() { set_Loop(!loop_); }
    void Snap();
    float GetScrollPositionForCellViewIndex(int cellViewIndex, CellViewPositionEnum insertPosition) const;
    float GetScrollPositionForDataIndex(int dataIndex, CellViewPositionEnum insertPosition) const;
    int GetCellViewIndexAtPosition(float position) const;
    QuillrowCellView* GetActiveCellView(int cellIndex) const;

    // The tweened jump (Snap uses it); jumpComplete runs when it lands.
    void JumpToDataIndex(int dataIndex, float scrollerOffset, float cellOffset, bool useSpacing, TweenType tweenType,
                         float tweenTime, std::function<void()> jumpComplete);
    // Straight to a data index's edge, moved by the spacing when asked.
    void JumpToDataIndex(int dataIndex, CellViewPositionEnum position, bool useSpacing);
    // The timed quadratic jump, stepped by Update; loopCount whole rounds
    // further in loop mode.
    void JumpToDataIndex(int dataIndex, int loopCount, float scrollerOffset, float cellOffset, float tweenTime);

    // ---- delete animation
    bool HaveDeletingData() const { return deletingDataIndex_ >= 0; }
    void AddDeletingDataIndex(int dataIndex);
    void RemoveDeletingDataIndex(int dataIndex);
    bool IsDeletingData(int dataIndex) const { return deletingDataIndex_ >= 0 && dataIndex == deletingDataIndex_; }
    float GetDeletingCellViewSizeRatio(int dataIndex) const;
    void UpdateDeletingAnim();

    // ---- for tests and tools
    engine::RectTransform* Container() const { return container_.get(); }
    int RecycledCount() const { return recycled_.Count; }
    int ActiveCount() const { return active_.Count; }
    const SmallList<float>& CellViewSizes() const { return sizes_; }
    const SmallList<float>& CellViewOffsets() const { return offsets_; }
    int LoopFirstCellIndex() const { return loopFirstCellIndex_; }
    int LoopLastCellIndex() const { return loopLastCellIndex_; }
    float LoopFirstScrollPosition() const { return loopFirstScrollPosition_; }
    engine::UI::LayoutElement* FirstPadder() const { return firstPadder_.get(); }
    engine::UI::LayoutElement* LastPadder() const { return lastPadder_.get(); }

    // ---- engine callbacks
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;

private:
    struct Walk;
    bool Vertical() const { return scrollDirection == ScrollDirectionEnum::Vertical; }
    float LeadingPadding() const { return static_cast<float>(Vertical() ? padding.top : padding.left); }
    float ScrollSize() const;
    void SetScrollPosition(float value, bool sync);
    void Resize(bool keepPosition);
    float AddCellViewSizes(SmallList<float>& sizes);
    void DuplicateCellViewSizes(SmallList<float>& sizes, int numberOfTimes, int cellCount);
    void CalculateCellViewOffsets();
    void ResetVisibleCellViews();
    void CalculateCurrentActiveCellRange(int& start, int& end) const;
    void AddCellView(int cellIndex, ListPositionEnum listPosition);
    void RecycleCell(engine::Ref<QuillrowCellView> cell);  // by value: it may name a slot of the list it leaves
    void RecycleAllCells();
    void SetPadders();
    void RefreshActive();
    void OnScrollRectValueChanged(engine::Vector2 value);
    void SetCellMinSize(QuillrowCellView* cell);
    void SnapJumpComplete();
    void StartTween(TweenType type, float time, float start, float end, std::function<void()> complete);
    void StepTimedJump();
    void AbandonMotion(bool report);

    engine::Ref<engine::UI::ScrollRect> scrollRect_;
    engine::Ref<engine::RectTransform> scrollRectTransform_;
    engine::Ref<engine::UI::Scrollbar> scrollbar_;
    engine::Ref<engine::RectTransform> container_;
    engine::Ref<engine::UI::HorizontalOrVerticalLayoutGroup> layoutGroup_;
    engine::Ref<engine::UI::LayoutElement> firstPadder_, lastPadder_;
    engine::Ref<engine::RectTransform> recycledContainer_;
    std::shared_ptr<IQuillrowDelegate> delegate_;
    bool reloadData_ = false;
    bool refreshActive_ = false;
    SmallList<engine::Ref<QuillrowCellView>> recycled_;
    SmallList<engine::Ref<QuillrowCellView>> active_;
    SmallList<float> sizes_;
    SmallList<float> spareSizes_;  // the next table is built here, then swapped in
    SmallList<float> offsets_;
    float scrollPosition_ = 0;
    int activeStart_ = 0, activeEnd_ = 0;
    int loopFirstCellIndex_ = 0, loopLastCellIndex_ = 0;
    float loopFirstScrollPosition_ = 0, loopLastScrollPosition_ = 0;
    float loopFirstJumpTrigger_ = 0, loopLastJumpTrigger_ = 0;
    float lastScrollRectSize_ = 0;
    bool loop_ = false;
    bool lastLoop_ = false;
    ScrollbarVisibilityEnum scrollbarVisibility_ = ScrollbarVisibilityEnum::OnlyIfNeeded;
    ScrollbarVisibilityEnum lastScrollbarVisibility_ = ScrollbarVisibilityEnum::OnlyIfNeeded;
    bool isScrolling_ = false;
    bool isTweening_ = false;
    int snapCellViewIndex_ = 0, snapDataIndex_ = 0;
    bool snapJumping_ = false;
    bool snapInertia_ = false;
    float tweenTimeLeft_ = 0;
    int deletingDataIndex_ = -1;
    double deletingTime_ = 0;
    float jumpTime_ = 0, jumpTotalTime_ = 0;
    float jumpPrePos_ = 0, jumpStartPos_ = 0, jumpEndPos_ = 0;
    int valueChangedListener_ = 0;
    // Walks over the cell lists in progress, and a count bumped by every
    // rebuild so an interrupted walk can tell.
    int walking_ = 0;
    unsigned generation_ = 0;

    friend class QuillrowAccess;
};

// The curve of a tween type at t in 0..1, from start to end.
float QuillrowTween(Quillrow::TweenType type, float start, float end, float t);

}  // namespace FrameWorkUI

namespace FrameWorkUI {
// Registers the scroller's components with the engine's class registry (for
// templates and copies): FrameWorkUI.Quillrow, FrameWorkUI.QuillrowCellView,
// FrameWorkUI.QuillrowCellViewDrag and their settings. Idempotent; run again
// after script registration so the template setters (which resolve object
// references) are the ones kept.
void RegisterQuillrowClasses();
}  // namespace FrameWorkUI
