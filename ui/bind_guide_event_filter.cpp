// Script bindings of the tutorial mask and the hole filter.
#include "platform/engine/camera.h"
#include "platform/engine/ui/pointer_events.h"
#include "platform/script/class.h"
#include "platform/script/script_function.h"
#include "platform/script/ui_core_bindings.h"
#include "ui/bind.h"
#include "ui/guide_event_filter.h"

void RegisterGuideEventFilterBindings() {
    // Runs ahead of the check below, so it is repeated on each call of this function and relies on
    // the core registration accepting that.
    script::RegisterUICoreBindings();  // the Graphic base comes first
    if (!script::Registry::Global().FirstTime("ui.guide_event_filter")) return;
    using engine::Camera;
    using engine::GameObject;
    using engine::Vector2;
    using engine::UI::PointerEventData;
    // raycastLocationValid and evtTarget are exposed as plain fields next to the methods
    // SetRaycastLocationValid and SetEventTarget, so a script can write the member without running
    // the method. The lambdas take the camera by pointer, which leaves room for none, but the
    // pointer event by reference, which needs a real record.
    script::Class<GuideEventFilter, engine::UI::Graphic>("GuideEventFilter")
        .Method("SetRaycastLocationValid", &GuideEventFilter::SetRaycastLocationValid)
        .Method("SetEventTarget", &GuideEventFilter::SetEventTarget)
        .Method("SetEventTargetHandler", &GuideEventFilter::SetEventTargetHandler)
        .Method("AddIgnoreGameObject", &GuideEventFilter::AddIgnoreGameObject)
        .Method("RemoveIgnoreGameObject", &GuideEventFilter::RemoveIgnoreGameObject)
        .Method("IsRaycastLocationValid",
                [](GuideEventFilter& f, Vector2 sp, Camera* cam) { return f.IsRaycastLocationValid(sp, cam); })
        .Method("OnPointerClick", [](GuideEventFilter& f, PointerEventData& e) { f.OnPointerClick(e); })
        .Method("SetMaterialDirty", [](GuideEventFilter& f) { f.SetMaterialDirty(); })
        .Method("SetVerticesDirty", [](GuideEventFilter& f) { f.SetVerticesDirty(); })
        .Field("raycastLocationValid", &GuideEventFilter::raycastLocationValid)
        .Field("evtTarget", &GuideEventFilter::evtTarget);
    // Derives from GameBehaviour rather than Graphic, so it has no dirty calls to bind.
    script::Class<RaycasterFilerGuide, engine::GameBehaviour>("RaycasterFilerGuide")
        .Method("SetTargetObj", &RaycasterFilerGuide::SetTargetObj)
        .Method("IsRaycastLocationValid",
                [](RaycasterFilerGuide& f, Vector2 sp, Camera* cam) { return f.IsRaycastLocationValid(sp, cam); })
        .Field("objTarget", &RaycasterFilerGuide::objTarget);
}
