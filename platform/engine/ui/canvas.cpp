/*
 * Resolves which canvas governs an object, turns screen points into view rays and local points on
 * a rect's plane, and runs a graphic's hit test followed by the raycast filters around it. Sorting
 * order and camera come from climbing the transform parents at each call, so a reparented canvas
 * needs no update here. A shared counter moves whenever a raycast member is created, copied or
 * destroyed, which lets a cached raycast list notice that the set has changed.
 */
#include "platform/engine/ui/canvas.h"

#include <cmath>

#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/material.h"
#include "platform/engine/player.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/pointer_events.h"
#include "platform/engine/ui/rect_transform.h"

namespace engine::UI {

namespace {
// The climb starts at the parent, so a canvas never finds itself; Graphic::canvas() starts at the
// object itself.
Canvas* ParentCanvas(const Component& c) {
    for (Transform* t = c.transform() ? c.transform()->parent() : nullptr; t; t = t->parent())
        if (Canvas* p = t->gameObject()->GetComponent<Canvas>()) return p;
    return nullptr;
}
}  // namespace

bool Canvas::isRootCanvas() const { return ParentCanvas(*this) == nullptr; }

Canvas* Canvas::rootCanvas() {
    Canvas* c = this;
    while (Canvas* p = ParentCanvas(*c)) c = p;
    return c;
}

int Canvas::effectiveSortingOrder() const {
    // With order 5 under a root of order 2, a nested canvas counts as 2, or 5 if it overrides.
    // Canvases in between are skipped.
    if (overrideSorting_ || isRootCanvas()) return sortingOrder_;
    return const_cast<Canvas*>(this)->rootCanvas()->sortingOrder_;
}

void Canvas::set_scaleFactor(float v) {
    // Written as !(v > 0) so that NaN is refused too.
    if (!(v > 0) || !std::isfinite(v)) return;  // a zero or negative scale would fold the UI away
    scaleFactor_ = v;
    if (isRootCanvas() && transform()) transform()->set_localScale({v, v, v});
}

Camera* Canvas::eventCamera() const {
    Canvas* root = const_cast<Canvas*>(this)->rootCanvas();
    if (root->mode_ == RenderMode::ScreenSpaceOverlay) return nullptr;
    Camera* cam = root->camera_.get();
    // A disabled camera counts as none, and ScreenRay then uses the overlay rule.
    return cam && cam->isActiveAndEnabled() ? cam : nullptr;
}

Ray Canvas::ScreenRay(Vector2 sp) const {
    if (Camera* cam = eventCamera()) return cam->ScreenPointToRay(sp);
    Player* p = Player::TryCurrent();
    float w = p ? static_cast<float>(p->screen().width) : 0, h = p ? static_cast<float>(p->screen().height) : 0;
    // On an 800x600 screen, point (500, 300) starts at (100, 0, 0). Without a player the point is
    // not shifted.
    return {{sp.x - w / 2, sp.y - h / 2, 0}, Vector3::forward()};
}

bool Canvas::RayToLocal(const RectTransform& rt, const Ray& ray, Vector2& local) {
    Vector3 normal = rt.rotation() * Vector3::forward();
    float along = Vector3::Dot(ray.direction, normal);
    if (std::fabs(along) < 1e-6f) return false;  // edge-on
    // A negative t is accepted: an overlay ray starts at z = 0 and still meets a rect at z = -5.
    float t = Vector3::Dot(rt.position() - ray.origin, normal) / along;
    Vector3 l = rt.InverseTransformPoint(ray.GetPoint(t));
    if (!std::isfinite(l.x) || !std::isfinite(l.y)) return false;  // a zero scale on the way
    local = {l.x, l.y};
    return true;
}

bool Canvas::ScreenToLocal(const RectTransform& rt, Vector2 sp, Vector2& local) const {
    return RayToLocal(rt, ScreenRay(sp), local);
}

Canvas* GraphicRaycaster::canvas() const { return gameObject() ? gameObject()->GetComponent<Canvas>() : nullptr; }

namespace detail {
namespace {
uint64_t& MembersVersion() {
    static uint64_t v = 0;
    return v;
}
}  // namespace
RaycastMember::RaycastMember() { ++MembersVersion(); }
RaycastMember::RaycastMember(const RaycastMember&) { ++MembersVersion(); }
RaycastMember::~RaycastMember() { ++MembersVersion(); }
uint64_t RaycastMember::membersVersion() { return MembersVersion(); }
}  // namespace detail

// ---------------------------------------------------------------- Graphic

Canvas* Graphic::canvas() const {
    for (Transform* t = transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) return c;
    return nullptr;
}

void Graphic::set_material(Material* m) {
    material_ = m;
    SetMaterialDirty();
}

bool Graphic::Raycast(Vector2 sp, Camera* eventCamera) {
    if (!HitTest(sp, eventCamera)) return false;
    for (Transform* t = transform(); t; t = t->parent()) {
        for (Component* c : t->gameObject()->GetAllComponents()) {
            auto* filter = dynamic_cast<ICanvasRaycastFilter*>(c);
            if (!filter) continue;
            // A filter that is not a Behaviour has no enabled state, so it is always asked.
            if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->isActiveAndEnabled()) continue;
            if (!filter->IsRaycastLocationValid(sp, eventCamera)) return false;
        }
    }
    return true;
}

}  // namespace engine::UI
