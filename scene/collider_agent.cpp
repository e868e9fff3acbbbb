/*
 * Each engine callback is passed on to its matching event, and only if that event has handlers.
 * Trigger callbacks also put the other collider through IsLivePartner, while collision and
 * controller hits are passed on without that test.
 */
#include "scene/collider_agent.h"

#include "platform/engine/game_object.h"

bool IsLivePartner(const engine::Object* other) {
    // Being alive is not enough: an object waiting for a deferred destroy still counts as alive,
    // so both states are tested.
    if (!other || !other->IsAlive() || other->IsDestroyPending()) return false;
    // Destroying an object destroys its components with it.
    const auto* c = dynamic_cast<const engine::Component*>(other);
    // An object that is not a component, or a component without a game object, has no owner to
    // test and passes on its own state alone.
    const engine::GameObject* go = c ? c->gameObject() : nullptr;
    return !go || !go->IsDestroyPending();
}

void ColliderAgent::OnCollisionEnter(const engine::Collision& c) {
    if (!onCollisionEnter.empty()) onCollisionEnter.Invoke(c);
}
void ColliderAgent::OnCollisionStay(const engine::Collision& c) {
    if (!onCollisionStay.empty()) onCollisionStay.Invoke(c);
}
void ColliderAgent::OnCollisionExit(const engine::Collision& c) {
    if (!onCollisionExit.empty()) onCollisionExit.Invoke(c);
}
void ColliderAgent::OnTriggerEnter(engine::Collider* other) {
    if (!onTriggerEnter.empty() && IsLivePartner(other)) onTriggerEnter.Invoke(other);
}
void ColliderAgent::OnTriggerStay(engine::Collider* other) {
    if (!onTriggerStay.empty() && IsLivePartner(other)) onTriggerStay.Invoke(other);
}
void ColliderAgent::OnTriggerExit(engine::Collider* other) {
    if (!onTriggerExit.empty() && IsLivePartner(other)) onTriggerExit.Invoke(other);
}
void ColliderAgent::OnControllerColliderHit(const engine::ControllerColliderHit& hit) {
    if (!onControllerColliderHit.empty()) onControllerColliderHit.Invoke(hit);
}

// The event is fed by the 2D trigger callback, although its name speaks of a collision.
void ColliderAgent2D::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!onCollision2DEnter.empty() && IsLivePartner(other)) onCollision2DEnter.Invoke(other);
}
