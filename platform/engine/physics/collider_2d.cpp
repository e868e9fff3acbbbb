/*
 * Tests 2D boxes and circles against points and against one another, and turns new overlaps into
 * trigger callbacks. Both shapes reduce to a world centre plus what WorldExtent fills in; a radius
 * above zero marks a circle, so the tests need no type check. Enabled colliders sit in the current
 * World's list, which Step2D walks. Step2D stamps pairs with the step counter that FixedStep
 * advances, so it has to run after FixedStep.
 */
#include "platform/engine/physics/collider_2d.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/physics/world.h"
#include "platform/engine/transform.h"

namespace engine {

Vector2 Collider2D::Scale2D() const {
    Vector3 s = transform()->lossyScale();
    return {std::fabs(s.x), std::fabs(s.y)};
}

Vector2 Collider2D::worldCenter() const {
    Vector3 p = transform()->TransformPoint({offset_.x, offset_.y, 0});
    return {p.x, p.y};
}

bool Collider2D::OverlapPoint(Vector2 point) const {
    Vector2 half;
    float r = 0;
    WorldExtent(half, r);
    Vector2 d = point - worldCenter();
    // Compared squared, which spares a root; a point exactly on the rim counts as inside.
    if (r > 0) return d.sqrMagnitude() <= r * r;
    return std::fabs(d.x) <= half.x && std::fabs(d.y) <= half.y;
}

bool Collider2D::Overlaps(const Collider2D& other) const {
    Vector2 ha, hb;
    float ra = 0, rb = 0;
    WorldExtent(ha, ra);
    other.WorldExtent(hb, rb);
    Vector2 ca = worldCenter(), cb = other.worldCenter();
    if (ra > 0 && rb > 0) return (ca - cb).sqrMagnitude() <= (ra + rb) * (ra + rb);
    if (ra <= 0 && rb <= 0) return std::fabs(ca.x - cb.x) <= ha.x + hb.x && std::fabs(ca.y - cb.y) <= ha.y + hb.y;
    // Box and circle: the box point nearest the circle's centre.
    Vector2 boxC = ra > 0 ? cb : ca, half = ra > 0 ? hb : ha, circleC = ra > 0 ? ca : cb;
    float r = ra > 0 ? ra : rb;
    // Clamping the circle's centre into the box gives q. Box at (0,0) with half 1, circle at (2,0)
    // with radius 1: q is (1,0) and the squared distance 1 equals r * r, so touching counts as
    // overlap.
    Vector2 q{std::clamp(circleC.x, boxC.x - half.x, boxC.x + half.x),
              std::clamp(circleC.y, boxC.y - half.y, boxC.y + half.y)};
    return (q - circleC).sqrMagnitude() <= r * r;
}

void Collider2D::OnEnable() {
    auto& list = physics::CurrentWorld().colliders2d;
    // Listed twice, the collider would have its pairs tested twice in a step.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.emplace_back(this);
}

void Collider2D::OnDisable() {
    // ExistingWorld, so that disabling does not create a world just to leave it.
    if (physics::World* w = physics::ExistingWorld())
        std::erase_if(w->colliders2d, [this](const Ref<Collider2D>& r) { return r.raw() == this; });
}

void BoxCollider2D::WorldExtent(Vector2& half, float& radius) const {
    Vector2 s = Scale2D();
    half = {std::fabs(size_.x) * s.x / 2, std::fabs(size_.y) * s.y / 2};
    radius = 0;
}

void CircleCollider2D::WorldExtent(Vector2& half, float& radius) const {
    Vector2 s = Scale2D();
    half = {};
    // A circle of zero radius still occupies its centre.
    radius = std::max(std::fabs(radius_) * std::max(s.x, s.y), 1e-6f);
}

namespace physics {

void World::Step2D() {
    std::erase_if(colliders2d, [](const Ref<Collider2D>& r) { return !r; });
    std::vector<Collider2D*> live;
    for (const Ref<Collider2D>& r : colliders2d)
        if (r->isActiveAndEnabled()) live.push_back(r.get());
    std::vector<std::pair<Ref<Collider2D>, Ref<Collider2D>>> entered;
    for (size_t i = 0; i < live.size(); ++i)
        for (size_t j = i + 1; j < live.size(); ++j) {
            Collider2D *a = live[i], *b = live[j];
            if (!a->isTrigger() && !b->isTrigger()) continue;
            if (a->gameObject() == b->gameObject() || !a->Overlaps(*b)) continue;
            const int ia = a->GetInstanceID(), ib = b->GetInstanceID();
            // Ordered ids give a pair one key whichever side comes first in the list.
            const std::pair<int, int> key{std::min(ia, ib), std::max(ia, ib)};
            auto [it, fresh] = overlaps2d.try_emplace(key, step);
            it->second = step;
            if (fresh) entered.emplace_back(a, b);
        }
    // Pairs not stamped in this step, whether moved apart or disabled, are forgotten, so a later
    // overlap counts as an entry again.
    std::erase_if(overlaps2d, [this](const auto& e) { return e.second != step; });
    for (auto& pair : entered) {
        auto& a = pair.first;  // not a structured binding: clang 14 cannot capture one
        auto& b = pair.second;
        // Callbacks run after the pair loop, when the raw pointers in `live` are no longer used.
        // The handles are tested again for the second side because the first side's callbacks may
        // destroy either collider.
        if (a && b) SendToObject(a->gameObject(), [&](Component* c) { c->OnTriggerEnter2D(b.get()); });
        if (a && b) SendToObject(b->gameObject(), [&](Component* c) { c->OnTriggerEnter2D(a.get()); });
    }
}

}  // namespace physics
}  // namespace engine
