#pragma once
// DragAgent: hands the drag events of its object to four events. The
// handlers take the record as a pointer so scripts may call them too; a
// missing record (nil) or an event without listeners calls nothing.
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ui/pointer_events.h"

class DragAgent : public engine::GameBehaviour,
                  public engine::UI::IBeginDragHandler,
                  public engine::UI::IDragHandler,
                  public engine::UI::IEndDragHandler,
                  public engine::UI::IDropHandler {
public:
    using OnBeginDragHandler_CallBack = engine::Event<engine::UI::PointerEventData*>;
    using OnDragHandler_CallBack = engine::Event<engine::UI::PointerEventData*>;
    using OnEndDragHandler_CallBack = engine::Event<engine::UI::PointerEventData*>;
    using OnDropHandler_CallBack = engine::Event<engine::UI::PointerEventData*>;

    OnBeginDragHandler_CallBack onBeginDragHandler;
    OnDragHandler_CallBack onDragHandler;
    OnEndDragHandler_CallBack onEndDragHandler;
    OnDropHandler_CallBack onDropHandle;

    void OnBeginDrag(engine::UI::PointerEventData* e) { Forward(onBeginDragHandler, e); }
    void OnDrag(engine::UI::PointerEventData* e) { Forward(onDragHandler, e); }
    void OnEndDrag(engine::UI::PointerEventData* e) { Forward(onEndDragHandler, e); }
    void OnDrop(engine::UI::PointerEventData* e) { Forward(onDropHandle, e); }

    void OnBeginDrag(engine::UI::PointerEventData& e) override { OnBeginDrag(&e); }
    void OnDrag(engine::UI::PointerEventData& e) override { OnDrag(&e); }
    void OnEndDrag(engine::UI::PointerEventData& e) override { OnEndDrag(&e); }
    void OnDrop(engine::UI::PointerEventData& e) override { OnDrop(&e); }

private:
    static void Forward(const engine::Event<engine::UI::PointerEventData*>& ev, engine::UI::PointerEventData* e) {
        if (e && !ev.empty()) ev.Invoke(e);
    }
};
