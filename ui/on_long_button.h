#pragma once
// OnLongButton: press, release and a repeating long press of its object.
//
// Press: isDragging cleared, m_OnPressDown, then m_OnLongpress once at once;
// the press is held from then on. Every frame while held (Update): one more
// m_OnLongpress once more than `interval` seconds of game time have passed
// since the last one (at most one per frame). Release: the press ends,
// isDragging = whether the event system reports the pointer as dragging,
// then m_OnPressUp. Exit and click end the press without a release report;
// a drag begin sets isDragging; enabling ends any press.
// Listeners run inside the event dispatch or Update; an exception from one
// stops the report it is part of and is logged by the player.
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ui/pointer_events.h"

namespace FrameWorkUI {

class OnLongButton : public engine::GameBehaviour,
                     public engine::UI::IPointerDownHandler,
                     public engine::UI::IPointerUpHandler,
                     public engine::UI::IPointerExitHandler,
                     public engine::UI::IPointerClickHandler,
                     public engine::UI::IBeginDragHandler {
public:
    float interval = 0.05f;
    engine::Event<> m_OnLongpress;
    engine::Event<> m_OnPressDown;
    engine::Event<> m_OnPressUp;

    engine::Event<>& onLongPressEvent() { return m_OnLongpress; }
    engine::Event<>& onPressDown() { return m_OnPressDown; }
    engine::Event<>& onPressUp() { return m_OnPressUp; }
    bool IsDragging() const { return isDragging; }
    bool IsPointDown() const { return isPointDown; }
    float LastInvokeTime() const { return lastInvokeTime; }

    void OnEnable() override { isPointDown = false; }
    void Update() override;

    void OnPointerDown(engine::UI::PointerEventData& e) override;
    void OnPointerUp(engine::UI::PointerEventData& e) override;
    void OnPointerExit(engine::UI::PointerEventData& e) override;
    void OnPointerClick(engine::UI::PointerEventData& e) override;
    void OnBeginDrag(engine::UI::PointerEventData& e) override;

private:
    bool isDragging = false;
    bool isPointDown = false;
    float lastInvokeTime = 0;
};

}  // namespace FrameWorkUI
