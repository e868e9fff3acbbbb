#pragma once
// Relays of the engine's contact callbacks on their object as events others
// subscribe to. Each event is raised on a snapshot of its handlers (a handler
// added during a raise runs from the next one; engine::Event). A trigger
// event is raised only while the other collider is alive and not about to be
// destroyed; collision and hit events always carry their record.
#include <functional>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/collider_2d.h"

using OnCollisionEnter_CallBack = std::function<void(engine::Collision)>;
using OnCollisionStay_CallBack = std::function<void(engine::Collision)>;
using OnCollisionExit_CallBack = std::function<void(engine::Collision)>;
using OnTriggerEnter_CallBack = std::function<void(engine::Collider*)>;
using OnTriggerStay_CallBack = std::function<void(engine::Collider*)>;
using OnTriggerExit_CallBack = std::function<void(engine::Collider*)>;
using OnControllerColliderHit_Callback = std::function<void(engine::ControllerColliderHit)>;
using OnTriggerEnter2D_CallBack = std::function<void(engine::Collider2D*)>;

class ColliderAgent : public engine::GameBehaviour {
public:
    engine::Event<engine::Collision> onCollisionEnter;
    engine::Event<engine::Collision> onCollisionStay;
    engine::Event<engine::Collision> onCollisionExit;
    engine::Event<engine::Collider*> onTriggerEnter;
    engine::Event<engine::Collider*> onTriggerStay;
    engine::Event<engine::Collider*> onTriggerExit;
    engine::Event<engine::ControllerColliderHit> onControllerColliderHit;

    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    void OnControllerColliderHit(const engine::ControllerColliderHit& hit) override;
};

class ColliderAgent2D : public engine::GameBehaviour {
public:
    engine::Event<engine::Collider2D*> onCollision2DEnter;

    void OnTriggerEnter2D(engine::Collider2D* other) override;
};

// Alive, and neither it nor its object waiting for a deferred destroy.
bool IsLivePartner(const engine::Object* other);
