/*
 * Forwards the scroller's data questions to assignable functions, and sorts drags that begin on a
 * cell between the cell and its scroll view. A drag stays undecided until its summed movement
 * reaches the threshold; the larger axis then picks the receiver, which keeps the drag until the
 * end event clears both flags.
 */
#include "ui/quillrow_lua_delegate.h"

#include <cmath>

#include "platform/base/errors.h"

namespace FrameWorkUI {

namespace {
[[noreturn]] void Unset(const char* name) {
    throw base::InvalidOperationException(std::string("QuillrowLuaDelegate.") + name + " is not set.");
}
}  // namespace

int QuillrowLuaDelegate::GetNumberOfCells(Quillrow*) {
    // An unset function throws with the member's name instead of passing for an empty list.
    if (!GetNumberOfCellsFunc) Unset("GetNumberOfCellsFunc");
    return GetNumberOfCellsFunc();
}

float QuillrowLuaDelegate::GetCellViewSize(Quillrow*, int dataIndex) {
    if (!GetCellViewSizeFunc) Unset("GetCellViewSizeFunc");
    return GetCellViewSizeFunc(dataIndex);
}

QuillrowCellView* QuillrowLuaDelegate::GetCellView(Quillrow* scroller, int dataIndex, int cellIndex) {
    if (!GetCellViewFunc) Unset("GetCellViewFunc");
    return GetCellViewFunc(scroller, dataIndex, cellIndex);
}

// ---------------------------------------------------------------- drag cell

engine::UI::ScrollRect& QuillrowCellViewDrag::Scroller() const {
    engine::UI::ScrollRect* s = scroller.get();
    if (!s) throw base::InvalidOperationException("QuillrowCellViewDrag.scroller is not set.");
    return *s;
}

void QuillrowCellViewDrag::Report(int state, engine::UI::PointerEventData& e) {
    if (OnDragDelegate) OnDragDelegate(this, state, e);
}

void QuillrowCellViewDrag::OnInitializePotentialDrag(engine::UI::PointerEventData&) { delta = engine::Vector2::zero(); }

void QuillrowCellViewDrag::OnBeginDrag(engine::UI::PointerEventData& e) { delta += e.delta; }

void QuillrowCellViewDrag::OnDrag(engine::UI::PointerEventData& e) {
    delta += e.delta;
    if (!dragging) {
        // With threshold 10, two moves of (3, 4) sum to lengths 5 and then 10: the second starts
        // the drag, and 8 > 6 gives it to the scroller.
        if (delta.magnitude() < static_cast<float>(threshold)) return;
        dragging = true;
        // Equal movement both ways counts as a cell drag.
        scrollerDragging = std::fabs(delta.y) > std::fabs(delta.x);
        if (scrollerDragging) {
            engine::UI::ScrollRect& s = Scroller();
            // Nothing was forwarded before this point, so the scroll view gets its opening calls
            // now, ahead of the OnDrag below with the same event.
            s.OnInitializePotentialDrag(e);
            s.OnBeginDrag(e);
            Report(kHandedToScroller, e);
        } else {
            Report(kBegin, e);
        }
    }
    // The event that starts a cell drag therefore reports kBegin and then kMove.
    if (scrollerDragging)
        Scroller().OnDrag(e);
    else
        Report(kMove, e);
}

void QuillrowCellViewDrag::OnEndDrag(engine::UI::PointerEventData& e) {
    // A drag that never reached the threshold ends without any report.
    if (dragging) {
        if (scrollerDragging)
            Scroller().OnEndDrag(e);
        else
            Report(kEnd, e);
    }
    dragging = false;
    scrollerDragging = false;
}

}  // namespace FrameWorkUI
