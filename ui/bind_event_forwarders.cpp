// Script bindings of the pointer forwarders: UIEventTrigger, DragAgent and
// FrameWorkUI.OnLongButton. InputEventTrigger is only registered for
// templates.
#include "platform/engine/class_registry.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/pointer_events.h"
#include "platform/script/class.h"
#include "platform/script/script_function.h"
#include "platform/script/ui_core_bindings.h"
#include "ui/bind.h"
#include "ui/drag_agent.h"
#include "ui/input_event_trigger.h"
#include "ui/on_long_button.h"
#include "ui/ui_event_trigger.h"

// Binds three components for scripts and adds a fourth to the class registry alone.
void RegisterEventForwarderBindings() {
    // The key is separate from the "ui" key of RegisterUiBindings, so a direct call and the one
    // made from there register the classes once between them.
    if (!script::Registry::Global().FirstTime("ui.event_forwarders")) return;
    using engine::UI::PointerEventData;
    // Graphic, the base of UIEventTrigger, and the event records.
    script::RegisterUICoreBindings();

    // The two dirty calls go through lambdas, which fix the receiver as UIEventTrigger wherever in
    // its class chain the member is declared.
    script::Class<UIEventTrigger, engine::UI::Graphic>("UIEventTrigger")
        .Method("AddListener", &UIEventTrigger::AddListener)
        .Method("SetListener", &UIEventTrigger::SetListener)
        .Method("RemoveListener", &UIEventTrigger::RemoveListener)
        .Method("RemoveAllListeners", &UIEventTrigger::RemoveAllListeners)
        .Method("SetMaterialDirty", [](UIEventTrigger& t) { t.SetMaterialDirty(); })
        .Method("SetVerticesDirty", [](UIEventTrigger& t) { t.SetVerticesDirty(); });

    // The handlers take the record by pointer and pass it on unchanged, so DragAgent itself
    // decides what a null record means. OnLongButton below takes references instead.
    script::Class<DragAgent, engine::GameBehaviour>("DragAgent")
        .Event("onBeginDragHandler", &DragAgent::onBeginDragHandler)
        .Event("onDragHandler", &DragAgent::onDragHandler)
        .Event("onEndDragHandler", &DragAgent::onEndDragHandler)
        .Event("onDropHandle", &DragAgent::onDropHandle)
        .Method("OnBeginDrag", [](DragAgent& a, PointerEventData* e) { a.OnBeginDrag(e); })
        .Method("OnDrag", [](DragAgent& a, PointerEventData* e) { a.OnDrag(e); })
        .Method("OnEndDrag", [](DragAgent& a, PointerEventData* e) { a.OnEndDrag(e); })
        .Method("OnDrop", [](DragAgent& a, PointerEventData* e) { a.OnDrop(e); });

    using FrameWorkUI::OnLongButton;
    // Each of the three events is bound under two names that point at the same member:
    // m_OnLongpress and onLongPressEvent, for example, are one event, so a listener added under
    // one name is also present under the other. Keep both names of a pair on the same member.
    // IsDragging has no setter and is read-only to scripts.
    script::Class<OnLongButton, engine::GameBehaviour>("FrameWorkUI.OnLongButton")
        .Field("interval", &OnLongButton::interval)
        .Event("m_OnLongpress", &OnLongButton::m_OnLongpress)
        .Event("m_OnPressDown", &OnLongButton::m_OnPressDown)
        .Event("m_OnPressUp", &OnLongButton::m_OnPressUp)
        .Event("onLongPressEvent", &OnLongButton::m_OnLongpress)
        .Event("onPressDown", &OnLongButton::m_OnPressDown)
        .Event("onPressUp", &OnLongButton::m_OnPressUp)
        .Property("IsDragging", &OnLongButton::IsDragging)
        // A script may report pointer events itself; a nil record is refused.
        .Method("OnPointerDown", [](OnLongButton& b, PointerEventData& e) { b.OnPointerDown(e); })
        .Method("OnPointerUp", [](OnLongButton& b, PointerEventData& e) { b.OnPointerUp(e); })
        .Method("OnPointerExit", [](OnLongButton& b, PointerEventData& e) { b.OnPointerExit(e); })
        .Method("OnPointerClick", [](OnLongButton& b, PointerEventData& e) { b.OnPointerClick(e); })
        .Method("OnBeginDrag", [](OnLongButton& b, PointerEventData& e) { b.OnBeginDrag(e); });

    // Goes to the class registry and not to script::Class, so templates can create the component
    // but scripts get no methods for it.
    engine::ClassRegistry::Instance().RegisterComponent<InputEventTrigger>("InputEventTrigger");
}
