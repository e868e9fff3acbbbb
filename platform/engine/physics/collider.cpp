/*
 * Turns collider settings into world-space shapes, keeps enabled colliders in the physics world's
 * list, and moves character controllers against the other colliders. Each collider type here
 * supplies WorldShape; CurrentShape caches the result until a transform in the parent chain
 * changes, and Raycast tests that cached shape. CharacterController::Move instead asks the others
 * for a fresh WorldShape, tries its own capsule at points along the motion through ShapeAt, sets
 * the position, and then reports the hit to its object's components.
 */
#include "platform/engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/base/errors.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/physics/world.h"
#include "platform/engine/rigidbody.h"
#include "platform/engine/transform.h"

namespace engine {

// Starts at the collider's own object and goes up, so the nearest body wins.
Rigidbody* Collider::attachedRigidbody() const {
    for (Transform* t = transform(); t; t = t->parent())
        if (Rigidbody* r = t->gameObject()->GetComponent<Rigidbody>()) return r;
    return nullptr;
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    physics::RayResult r;
    // Written as a negated >= so that a NaN distance is refused too. A zero direction also fails,
    // and hit is left untouched on every false return.
    if (!(maxDistance >= 0) || ray.direction.sqrMagnitude() < 0.5f) return false;
    if (!physics::RayShape(ray.origin, ray.direction, CurrentShape(), maxDistance, r)) return false;
    hit.point = r.point;
    hit.normal = r.normal;
    hit.distance = r.distance;
    hit.collider = const_cast<Collider*>(this);
    return true;
}

// The cache key lists each transform from this one to the root with its version. Only transforms
// are compared, so a change to the collider's own fields goes unnoticed here unless the key is
// emptied.
const physics::Shape& Collider::CurrentShape() const {
    size_t i = 0;
    bool same = !cacheKey_.empty();
    for (const Transform* t = transform(); t && same; t = t->parent(), ++i)
        same = i < cacheKey_.size() && cacheKey_[i].first == t && cacheKey_[i].second == t->version();
    // The length check catches a chain that got shorter: with three keys and two transforms left,
    // every comparison passes but i is 2.
    if (same && i == cacheKey_.size()) return cached_;
    cached_ = WorldShape();
    cachedBounds_ = cached_.bounds();
    cacheKey_.clear();
    for (const Transform* t = transform(); t; t = t->parent()) cacheKey_.emplace_back(t, t->version());
    return cached_;
}

void Collider::OnEnable() {
    auto& list = physics::CurrentWorld().colliders;
    if (std::find(list.begin(), list.end(), this) == list.end()) list.emplace_back(this);
}

void Collider::OnDisable() {
    // The contacts end at the next fixed step, which finds this side gone.
    if (physics::World* w = physics::ExistingWorld())
        std::erase_if(w->colliders, [this](const Ref<Collider>& r) { return r.raw() == this; });
}

// The largest absolute scale among the chosen axes, which keeps round shapes round. With scale (1,
// -3, 2), choosing x and z gives 2.
float Collider::ScaleOver(bool x, bool y, bool z) const {
    Vector3 s = Bounds::Abs(transform()->lossyScale());
    float m = 0;
    if (x) m = std::max(m, s.x);
    if (y) m = std::max(m, s.y);
    if (z) m = std::max(m, s.z);
    return m;
}

physics::Shape BoxCollider::WorldShape() const {
    const Transform* t = transform();
    return physics::Shape::Box(t->TransformPoint(center_), t->rotation(),
                               Vector3::Scale(size_, t->lossyScale()) * 0.5f);
}

physics::Shape SphereCollider::WorldShape() const {
    return physics::Shape::Sphere(transform()->TransformPoint(center_), radius_ * ScaleOver(true, true, true));
}

namespace {
physics::Shape CapsuleShape(const Transform* t, Vector3 center, float radius, float height, int direction,
                            float radiusScale, float heightScale) {
    Vector3 axis = direction == 0 ? Vector3::right() : (direction == 2 ? Vector3::forward() : Vector3::up());
    float r = std::fabs(radius) * radiusScale;
    // The height includes both end caps. Radius 0.5 and height 2 leave a core of 0.5 each way; a
    // height below twice the radius gives 0, which makes a sphere.
    float halfCore = std::max(0.0f, std::fabs(height) * heightScale / 2 - r);
    Vector3 c = t->TransformPoint(center);
    Vector3 d = t->rotation() * axis * halfCore;
    return physics::Shape::Capsule(c - d, c + d, r);
}
}  // namespace

physics::Shape CapsuleCollider::WorldShape() const {
    Vector3 s = Bounds::Abs(transform()->lossyScale());
    int dir = direction_ == 0 || direction_ == 2 ? direction_ : 1;
    float hs = dir == 0 ? s.x : (dir == 2 ? s.z : s.y);
    // The radius scales with the two axes across the capsule. For direction 1 and scale (2, 3, 1)
    // the height scales by 3 and the radius by 2.
    float rs = ScaleOver(dir != 0, dir != 1, dir != 2);
    return CapsuleShape(transform(), center_, radius_, height_, dir, rs, hs);
}

physics::Shape CharacterController::WorldShape() const { return ShapeAt(transform()->position()); }

physics::Shape CharacterController::ShapeAt(Vector3 position) const {
    // The controller stands upright whatever its object's rotation.
    Vector3 s = Bounds::Abs(transform()->lossyScale());
    float r = std::fabs(radius_) * std::max(s.x, s.z);
    float halfCore = std::max(0.0f, std::fabs(height_) * s.y / 2 - r);
    Vector3 c = position + Vector3::Scale(center_, s);
    return physics::Shape::Capsule(c - Vector3::up() * halfCore, c + Vector3::up() * halfCore, r);
}

CollisionFlags CharacterController::Move(Vector3 motion) {
    if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z))
        throw base::ArgumentException("CharacterController.Move: the motion is not a finite vector.");
    flags_ = CollisionFlags::None;
    Transform* t = transform();
    const Vector3 start = t->position();
    const float length = motion.magnitude();
    if (length <= 0) return flags_;

    // The solid colliders of other objects that the start position is clear of.
    std::vector<Collider*> others;
    const physics::Shape here = ShapeAt(start);
    // A collider that already overlaps would block every step, and the controller could never move
    // out of it.
    for (Collider* c : Physics::AllColliders()) {
        if (c == this || c->isTrigger() || c->gameObject() == gameObject()) continue;
        if (!physics::Overlap(here, c->WorldShape())) others.push_back(c);
    }
    auto firstHit = [&](float f) -> Collider* {
        physics::Shape s = ShapeAt(start + motion * f);
        for (Collider* c : others)
            if (physics::Overlap(s, c->WorldShape())) return c;
        return nullptr;
    };

    // March in steps of a quarter radius, then narrow the first blocked step.
    const float stepLength = std::max(radius_ * 0.25f, 1e-3f);
    // Radius 0.5 gives steps of 0.125, so a motion of 1 takes 8. Beyond 256 steps the count stays
    // put and each step grows longer.
    const int steps = static_cast<int>(std::clamp(std::ceil(length / stepLength), 1.0f, 256.0f));
    Collider* hit = nullptr;
    float freeF = 1;
    for (int i = 1; i <= steps && !hit; ++i) {
        float f = static_cast<float>(i) / static_cast<float>(steps);
        if (Collider* c = firstHit(f)) {
            hit = c;
            // lo is always clear and hi always blocked; at i = 1, lo is the start, which others is
            // clear of by construction. Ending on lo matters: a final overlap would drop this
            // collider from others on the next Move, and the controller would pass through it.
            float lo = static_cast<float>(i - 1) / static_cast<float>(steps), hi = f;
            for (int k = 0; k < 16; ++k) {
                float mid = (lo + hi) / 2;
                if (firstHit(mid)) hi = mid;
                else lo = mid;
            }
            freeF = lo;
        }
    }
    t->set_position(start + motion * freeF);
    if (!hit) return flags_;

    ControllerColliderHit h;
    h.controller = this;
    h.collider = hit;
    h.gameObject = hit->gameObject();
    h.transform = hit->transform();
    h.rigidbody = hit->attachedRigidbody();
    physics::Shape me = ShapeAt(start + motion * freeF);
    // Finds the point of the capsule's core level with the contact: from the middle first, then
    // with the height held between me.a and me.b. With a.y = 0.5, b.y = 1.5 and a floor at 0, the
    // core becomes me.a and the normal points straight up.
    Vector3 core = me.a + (me.b - me.a) * 0.5f;
    h.point = hit->ClosestPoint(core);
    if (h.point.y > me.b.y) core = me.b;
    else if (h.point.y < me.a.y) core = me.a;
    else core.y = h.point.y;
    h.point = hit->ClosestPoint(core);
    h.normal = (core - h.point).normalized();
    // When the core point and the contact coincide there is no direction between them, so the
    // normal is taken against the motion.
    if (h.normal.sqrMagnitude() == 0) h.normal = -motion / length;
    h.moveDirection = motion / length;
    h.moveLength = length * freeF;
    flags_ = h.normal.y > 0.7f ? CollisionFlags::Below : (h.normal.y < -0.7f ? CollisionFlags::Above : CollisionFlags::Sides);
    // Sent last, so handlers find the final position and flags_ already set.
    physics::SendToObject(gameObject(), [&h](Component* c) { c->OnControllerColliderHit(h); });
    return flags_;
}

}  // namespace engine
