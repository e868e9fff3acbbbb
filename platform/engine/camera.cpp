/*
 * Converts points between world, viewport and screen space and picks cameras out of the existing
 * objects. World points go through ToLocal into camera space and are divided by the extents of the
 * view at their depth; the way back multiplies by the same extents and applies FromLocal. The
 * screen conversions build on pixelRect, which scales the normalised rect by the current player's
 * screen, and the ray methods use the conversions back to the world.
 */
#include "platform/engine/camera.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "platform/engine/transform.h"

namespace engine {

namespace {
// Camera space ignores the transform's scale, as views do.
Vector3 ToLocal(const Transform* t, Vector3 world) { return Quaternion::Inverse(t->rotation()) * (world - t->position()); }
Vector3 FromLocal(const Transform* t, Vector3 local) { return t->position() + t->rotation() * local; }
}  // namespace

Camera* Camera::main() {
    for (Camera* c : FindObjectsOfType<Camera>())
        if (c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
    return nullptr;
}

int Camera::allCamerasCount() {
    int n = 0;
    for (Camera* c : FindObjectsOfType<Camera>()) n += c->isActiveAndEnabled() ? 1 : 0;
    return n;
}

void Camera::set_fieldOfView(float v) {
    // Negated so that NaN, which fails the comparison, also ends up at the lower limit.
    if (!(v > 0.00001f)) v = 0.00001f;
    if (v > 179) v = 179;
    fov_ = v;
}

Rect Camera::pixelRect() const {
    Player* p = Player::TryCurrent();
    // Without a current player the screen counts as 0 x 0, and aspect() then falls back to 1.
    float w = p ? static_cast<float>(p->screen().width) : 0, h = p ? static_cast<float>(p->screen().height) : 0;
    return {rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h};
}
int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }
float Camera::aspect() const {
    Rect r = pixelRect();
    return r.width > 0 && r.height > 0 ? r.width / r.height : 1.0f;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 l = ToLocal(transform(), world);
    // In perspective the half height grows with depth: at 90 degrees and z = 10 it is tan(45) * 10
    // = 10, so a point 5 units up lands at 0.5 + 5 / 20 = 0.75.
    float halfH = orthographic_ ? orthoSize_ : std::tan(fov_ * Mathf::Deg2Rad / 2) * l.z;
    float halfW = halfH * aspect();
    // A point in the camera's plane (perspective) has no projection.
    if (halfH == 0 || halfW == 0) return {0.5f, 0.5f, l.z};
    return {0.5f + l.x / (2 * halfW), 0.5f + l.y / (2 * halfH), l.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    float halfH = orthographic_ ? orthoSize_ : std::tan(fov_ * Mathf::Deg2Rad / 2) * v.z;
    float halfW = halfH * aspect();
    return FromLocal(transform(), {(v.x - 0.5f) * 2 * halfW, (v.y - 0.5f) * 2 * halfH, v.z});
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    Rect r = pixelRect();
    // An empty rect gives 0 rather than a division by zero.
    return {r.width != 0 ? (s.x - r.x) / r.width : 0, r.height != 0 ? (s.y - r.y) / r.height : 0, s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(Vector2 v) const {
    if (orthographic_) {
        Vector3 o = ViewportToWorldPoint({v.x, v.y, near_});
        return {o, transform()->forward()};
    }
    // Another positive depth would give the same direction, because the extents scale with z.
    Vector3 far = ViewportToWorldPoint({v.x, v.y, 1});
    Vector3 pos = transform()->position();
    return {pos, (far - pos).normalized()};
}

Ray Camera::ScreenPointToRay(Vector2 s) const {
    Vector3 v = ScreenToViewportPoint({s.x, s.y, 0});
    return ViewportPointToRay({v.x, v.y});
}

}  // namespace engine
