#pragma once
// FrameWorkUI.QuillrowLuaDelegate: a data source whose three answers come
// from script functions, and FrameWorkUI.QuillrowCellViewDrag: a cell the
// player drags sideways while vertical drags still scroll the list.
//
// A question whose function is not set fails with
// base::InvalidOperationException naming it; so does a vertical drag handed
// over with no `scroller` set. The functions are held as delegates of the
// script runtime (released with it).
#include <functional>

#include "platform/engine/ui/pointer_events.h"
#include "ui/quillrow.h"

namespace FrameWorkUI {

class QuillrowLuaDelegate : public IQuillrowDelegate {
public:
    using GetNumberOfCellsDelegate = std::function<int()>;
    using GetCellViewSizeDelegate = std::function<float(int)>;
    using GetCellViewDelegate = std::function<QuillrowCellView*(Quillrow*, int, int)>;

    QuillrowLuaDelegate() = default;
    QuillrowLuaDelegate(GetNumberOfCellsDelegate func1, GetCellViewSizeDelegate func2, GetCellViewDelegate func3)
        : GetNumberOfCellsFunc(std::move(func1)), GetCellViewSizeFunc(std::move(func2)), GetCellViewFunc(std::move(func3)) {}

    GetNumberOfCellsDelegate GetNumberOfCellsFunc;
    GetCellViewSizeDelegate GetCellViewSizeFunc;
    GetCellViewDelegate GetCellViewFunc;

    // The scroller is not passed on to the first two.
    int GetNumberOfCells(Quillrow* scroller) override;
    float GetCellViewSize(Quillrow* scroller, int dataIndex) override;
    QuillrowCellView* GetCellView(Quillrow* scroller, int dataIndex, int cellIndex) override;
};

class QuillrowCellViewDrag : public QuillrowCellView,
                             public engine::UI::IInitializePotentialDragHandler,
                             public engine::UI::IBeginDragHandler,
                             public engine::UI::IDragHandler,
                             public engine::UI::IEndDragHandler {
public:
    // States reported to OnDragDelegate.
    static constexpr int kBegin = 0, kMove = 1, kEnd = 2, kHandedToScroller = 3;
    // The event travels as a copy (scripts may keep it).
    using QuillrowCellViewDragDelegate = std::function<void(QuillrowCellViewDrag*, int, engine::UI::PointerEventData)>;

    bool dragging = false;
    bool scrollerDragging = false;
    engine::Vector2 delta;
    int threshold = 5;
    engine::Ref<engine::UI::ScrollRect> scroller;
    QuillrowCellViewDragDelegate OnDragDelegate;

    void OnInitializePotentialDrag(engine::UI::PointerEventData& e) override;
    void OnBeginDrag(engine::UI::PointerEventData& e) override;
    void OnDrag(engine::UI::PointerEventData& e) override;
    void OnEndDrag(engine::UI::PointerEventData& e) override;

private:
    void Report(int state, engine::UI::PointerEventData& e);
    engine::UI::ScrollRect& Scroller() const;
};

}  // namespace FrameWorkUI
