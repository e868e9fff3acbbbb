/*
 * Update serves a pending Reset and then runs Check, which takes the camera's offset into the
 * zone's local frame, clamps it to half the box on each axis and writes a position back only if an
 * axis changed. MoveCamera shifts the camera in that same frame and ends in the same Check, but
 * does not look at Enabled.
 */
#include "scene/camera_zone.h"

#include <algorithm>
#include <cstdint>

#include "platform/engine/player.h"
#include "platform/engine/transform.h"

using engine::Vector3;

void CameraZone::Start() { m_transform = transform(); }

bool CameraZone::Degenerate() const {
    Vector3 s = transform()->lossyScale();
    return s.x == 0 || s.y == 0 || s.z == 0;
}

void CameraZone::Update() {
    if (!camera || !Enabled) return;
    // A request made while disabled or without a camera stays pending, because the return above
    // comes first.
    if (Reset) {
        Reset = false;
        engine::Transform* t = transform();
        engine::Transform* c = camera->transform();
        t->set_position(c->position());
        t->set_rotation(c->rotation());
        t->set_localScale(Vector3::one());
    }
    Check();
}

bool CameraZone::Check() {
    const engine::ScreenInfo& screen = engine::Player::Current().screen();
    // Integer pixels; 64 bits so that no screen size can overflow the product.
    const int64_t w = screen.width, h = screen.height;
    // Surplus width over 16:9, scaled: 2400x1080 gives 480 pixels and 7.2, 1440x1080 gives -7.2.
    // It is set before the scale test, so Dist() is current even when Check returns false.
    dist = static_cast<float>(w - h * 1920 / 1080) * 0.015f;
    if (Degenerate()) return false;
    engine::Transform* t = transform();
    engine::Transform* cam = camera->transform();
    Vector3 l = t->InverseTransformVector(cam->position() - t->position());
    // The floor at zero matters when the surplus exceeds Zone.x: the camera is then held at the
    // zone's centre on X.
    const float hx = std::max(Zone.x - dist, 0.0f) / 2, hy = Zone.y / 2, hz = Zone.z / 2;
    // The engine's clamp: a negative Zone axis (lower bound above the upper) stays defined.
    using engine::Mathf::Clamp;
    const Vector3 clamped{Clamp(l.x, -hx, hx), Clamp(l.y, -hy, hy), Clamp(l.z, -hz, hz)};
    if (clamped.x != l.x || clamped.y != l.y || clamped.z != l.z)
        cam->set_position(t->position() + t->TransformVector(clamped));
    return true;
}

void CameraZone::MoveCamera(float x, float y, float z) {
    // The scale is tested here as well because the inverse transform below runs before Check.
    if (!camera || Degenerate()) return;
    engine::Transform* t = transform();
    engine::Transform* cam = camera->transform();
    Vector3 l = t->InverseTransformVector(cam->position() - t->position());
    cam->set_position(t->position() + t->TransformVector(l + Vector3{x, y, z}));
    Check();
}
