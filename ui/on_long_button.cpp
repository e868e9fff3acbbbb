/*
 * Pointer events here only open and close a press; the repeats come from Update, which polls the
 * held flag each frame.
 */
#include "ui/on_long_button.h"

#include "platform/engine/time.h"
#include "platform/engine/ui/event_system.h"

namespace FrameWorkUI {

void OnLongButton::Update() {
    if (!isPointDown) return;
    const float now = engine::Time::time();
    if (now - lastInvokeTime > interval) {
        m_OnLongpress.Invoke();
        lastInvokeTime = now;
    }
}

void OnLongButton::OnPointerDown(engine::UI::PointerEventData&) {
    isDragging = false;
    m_OnPressDown.Invoke();
    m_OnLongpress.Invoke();
    isPointDown = true;
    // Restarts the repeat clock after the immediate report: with interval 0.05, a press at 10.00
    // repeats in the first frame later than 10.05.
    lastInvokeTime = engine::Time::time();
}

void OnLongButton::OnPointerUp(engine::UI::PointerEventData& e) {
    isPointDown = false;
    // A call from a script without an event system has only the record to go by.
    auto* events = engine::UI::EventSystem::current();
    // Settled before the release listeners run, so that they can ask IsDragging().
    isDragging = events ? events->IsPointerDragging(e.pointerId) : e.dragging;
    m_OnPressUp.Invoke();
}

void OnLongButton::OnPointerExit(engine::UI::PointerEventData&) { isPointDown = false; }
void OnLongButton::OnPointerClick(engine::UI::PointerEventData&) { isPointDown = false; }
void OnLongButton::OnBeginDrag(engine::UI::PointerEventData&) { isDragging = true; }

}  // namespace FrameWorkUI
