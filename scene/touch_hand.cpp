/*
 * Each update casts three rays through a triangle of screen points and poses the hand by which of
 * them hit. Full contact puts it on the first hit, turned along a normal smoothed across frames.
 * handPosition and handNormal change only then, so they keep the last contact while the hand
 * floats.
 */
#include "scene/touch_hand.h"

#include <cmath>

#include "platform/engine/input.h"
#include "platform/engine/math.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/player.h"
#include "platform/engine/transform.h"

using engine::Vector3;

void TouchHand::SetTouchActive(TouchMode off) {
    touchMode = off;
    if (engine::GameObject* hand = handPrefab.get()) hand->SetActive(off == TouchMode::On);
}

void TouchHand::Update() {
    if (touchMode != TouchMode::On) return;
    engine::GameObject* hand = handPrefab.get();
    engine::Camera* cam = engine::Camera::main();
    if (!hand || !cam) return;
    const Vector3 p = engine::Input::mousePosition();
    const float d = rayDeltaDistance;
    // With d = 10 and the pointer at (100, 100) the three points are (105.77, 95), (94.23, 95) and
    // (100, 110).
    ray1 = cam->ScreenPointToRay({p.x + 0.577f * d, p.y - 0.5f * d});
    ray2 = cam->ScreenPointToRay({p.x - 0.577f * d, p.y - 0.5f * d});
    ray3 = cam->ScreenPointToRay({p.x, p.y + d});

    engine::RaycastHit h1, h2, h3;
    const float inf = engine::Physics::Infinity;
    const bool hit1 = engine::Physics::Raycast(ray1, h1, inf, dogLayer);
    // After a miss the remaining rays are not cast, so h2 and h3 may be read only when all is
    // true.
    const bool all = hit1 && engine::Physics::Raycast(ray2, h2, inf, dogLayer) &&
                     engine::Physics::Raycast(ray3, h3, inf, dogLayer);
    engine::Transform* t = hand->transform();
    if (all) {
        handPosition = h1.point;
        // The operand order decides which side of the surface the normal points to; swapping the
        // edges would turn the hand round.
        const Vector3 n = Vector3::Cross(h3.point - h1.point, h3.point - h2.point).normalized();
        const float dt = static_cast<float>(engine::Player::Current().time().deltaTime);
        // One velocity for the three axes, in the order x, y, z.
        handNormal.x = engine::Mathf::SmoothDamp(handNormal.x, n.x, refFactor, smoothTime, inf, dt);
        handNormal.y = engine::Mathf::SmoothDamp(handNormal.y, n.y, refFactor, smoothTime, inf, dt);
        handNormal.z = engine::Mathf::SmoothDamp(handNormal.z, n.z, refFactor, smoothTime, inf, dt);
        t->set_position(h1.point);
        // A zero normal has no direction to face: the rotation stays.
        if (handNormal.sqrMagnitude() > 1e-12f) t->LookAt(h1.point + handNormal, Vector3::up());
    } else if (!hit1) {
        // The first ray alone leads here. If it hits and another misses, neither branch runs and
        // the hand keeps its pose.
        engine::Camera* floatCam = mainCamera.get();
        if (!floatCam) return;
        t->set_position(floatCam->ScreenToWorldPoint({p.x, p.y, defaultDistance}));
        t->set_rotation(engine::Quaternion::Euler(-30, 90, 0));
    }
}
