#include "scene/collider_agent.h"

bool IsLivePartner(const engine::Object* other) { return other && other->IsAlive() && !other->IsDestroyPending(); }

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

void ColliderAgent2D::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!onCollision2DEnter.empty() && IsLivePartner(other)) onCollision2DEnter.Invoke(other);
}
