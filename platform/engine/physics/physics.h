#pragma once
// Scene queries and contacts over the enabled 3D colliders of the current
// player.
//
// Contacts: at every fixed step, after FixedUpdate, each pair of colliders of
// different objects where at least one side has a body (a Rigidbody on or
// above it, or a CharacterController) and whose shapes overlap is a contact:
// a trigger contact when either is a trigger, a collision otherwise. New
// contacts raise OnTriggerEnter / OnCollisionEnter, continuing ones
// ...Stay, ended ones ...Exit, on the components of both objects (in the
// order of the pairs; exits last). A contact ends also when one side is
// disabled, deactivated or destroyed: the exit then reaches the side still
// alive, with a null collider for a destroyed partner. Bodies are not moved by
// the physics: this is a contact model, not a simulation.
//
// Pointer: a press and a release of the left button over the same collider,
// picked through Camera.main at the input step, call OnMouseUpAsButton on its
// object's components.
#include <limits>
#include <vector>

#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/ray.h"

namespace engine {

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Ref<Collider> collider;
    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

struct Physics {
    // Every layer but "Ignore Raycast".
    static constexpr int DefaultRaycastLayers = ~(1 << 2);
    static constexpr int AllLayers = -1;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // The nearest collider on a layer of `layerMask` the ray enters within
    // maxDistance (triggers included; equal distances: the one enabled
    // first). A ray starting inside a collider does not hit that one.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers);
    static bool Raycast(const Ray& ray, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers);
    // Enabled colliders of the current player, in the order they were enabled.
    static std::vector<Collider*> AllColliders();
};

}  // namespace engine
