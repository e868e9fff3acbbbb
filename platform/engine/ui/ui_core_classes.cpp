/*
 * Ties string names for components and their fields to C++ types and getter/setter pairs in the
 * ClassRegistry singleton, which is the only state touched. Each statement registers one type and
 * then chains its fields onto the result. The strings are independent of the C++ identifiers, so
 * renaming a member only means changing its pointer here, while changing a string changes what
 * scene and template data must say. Plain fields go through Property, and the renderer's material
 * goes through a hand-written pair of JSON functions.
 */
#include "platform/engine/ui/ui_core_classes.h"

#include "platform/engine/camera.h"
#include "platform/engine/class_registry.h"
#include "platform/engine/material.h"
#include "platform/engine/renderer.h"
#include "platform/engine/rigidbody.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/event_trigger.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/toggle.h"

namespace engine {

void RegisterUICoreClasses() {
    using namespace UI;
    ClassRegistry& r = ClassRegistry::Instance();
    r.RegisterComponent<Canvas>("engine.UI.Canvas")
        .Property("renderMode", &Canvas::renderMode, &Canvas::set_renderMode)
        .Property("sortingOrder", &Canvas::sortingOrder, &Canvas::set_sortingOrder)
        .Property("overrideSorting", &Canvas::overrideSorting, &Canvas::set_overrideSorting)
        .Property("scaleFactor", &Canvas::scaleFactor, &Canvas::set_scaleFactor)
        .Property("planeDistance", &Canvas::planeDistance, &Canvas::set_planeDistance);
    // Registered by name alone: with no Property chained on, this call exposes no fields to data.
    r.RegisterComponent<GraphicRaycaster>("engine.UI.GraphicRaycaster");
    r.RegisterComponent<EventSystem>("engine.UI.EventSystem")
        .Property("pixelDragThreshold", &EventSystem::pixelDragThreshold, &EventSystem::set_pixelDragThreshold);
    r.RegisterComponent<EventTrigger>("engine.UI.EventTrigger");
    // Unlike Canvas or Toggle, this and RawImage pass a second name, engine.UI.Graphic, which this
    // function does not register itself.
    r.RegisterComponent<Image>("engine.UI.Image", "engine.UI.Graphic")
        .Property("type", &Image::type, &Image::set_type)
        .Property("fillAmount", &Image::fillAmount, &Image::set_fillAmount)
        .Property("preserveAspect", &Image::preserveAspect, &Image::set_preserveAspect);
    r.RegisterComponent<RawImage>("engine.UI.RawImage", "engine.UI.Graphic")
        .Property("uvRect", &RawImage::uvRect, &RawImage::set_uvRect);
    // isOn is written through SetIsOnWithoutNotify, not a set_ method like its neighbour, so that
    // applying data does not count as a change to announce. The text field of InputField follows
    // the same rule.
    r.RegisterComponent<Toggle>("engine.UI.Toggle")
        .Property("isOn", &Toggle::isOn, &Toggle::SetIsOnWithoutNotify)
        .Property("interactable", &Toggle::interactable, &Toggle::set_interactable);
    r.RegisterComponent<InputField>("engine.UI.InputField")
        .Property("characterLimit", &InputField::characterLimit, &InputField::set_characterLimit)
        .Property("text", &InputField::text, &InputField::SetTextWithoutNotify)
        .Property("interactable", &InputField::interactable, &InputField::set_interactable);
    r.RegisterComponent<Camera>("engine.Camera")
        .Property("orthographic", &Camera::orthographic, &Camera::set_orthographic)
        .Property("orthographicSize", &Camera::orthographicSize, &Camera::set_orthographicSize)
        .Property("fieldOfView", &Camera::fieldOfView, &Camera::set_fieldOfView)
        .Property("nearClipPlane", &Camera::nearClipPlane, &Camera::set_nearClipPlane)
        .Property("farClipPlane", &Camera::farClipPlane, &Camera::set_farClipPlane)
        .Property("depth", &Camera::depth, &Camera::set_depth)
        .Property("backgroundColor", &Camera::backgroundColor, &Camera::set_backgroundColor)
        .Property("rect", &Camera::rect, &Camera::set_rect);
    r.RegisterComponent<Renderer>("engine.Renderer")
        .Property("sortingOrder", &Renderer::sortingOrder, &Renderer::set_sortingOrder)
        // A shared asset: copies of the object draw with the same material.
        .AddField(
            "material",
            [](Object& o, const base::Json& j) {
                // The Ref returned by Read is a temporary that lives until the end of this
                // statement, so the raw pointer from get() stays valid for the whole set_material
                // call.
                ClassInfo::Cast<Renderer>(o).set_material(JsonValue<Ref<Material>>::Read(j).get());
            },
            [](const Object& o) {
                // The writer receives a const Object while Cast is handed a mutable one, hence the
                // const_cast; the lambda itself calls nothing but the material() getter.
                return JsonValue<Ref<Material>>::Write(ClassInfo::Cast<Renderer>(const_cast<Object&>(o)).material());
            });
    r.RegisterComponent<Rigidbody>("engine.Rigidbody")
        .Property("constraints", &Rigidbody::constraints, &Rigidbody::set_constraints)
        .Property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::set_isKinematic)
        .Property("useGravity", &Rigidbody::useGravity, &Rigidbody::set_useGravity);
}

}  // namespace engine
