#pragma once
// The physics state of one player: its enabled colliders and the contacts of
// the last fixed step. Internal to the physics files.
//
// The world is made on first use and owned by the step handlers it installs,
// so it goes with its player; a new player gets a new world.
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/object.h"

namespace engine {
class Collider;
class Collider2D;
class Component;
class GameObject;
}  // namespace engine

namespace engine::physics {

struct World {
    struct Contact {
        Ref<Collider> a, b;  // a enabled before b
        bool trigger = false;
        uint64_t seen = 0;   // the step that last found the overlap
    };
    std::vector<Ref<Collider>> colliders;  // enable order
    std::vector<Ref<Collider2D>> colliders2d;
    std::map<std::pair<int, int>, Contact> contacts;
    std::map<std::pair<int, int>, uint64_t> overlaps2d;
    uint64_t step = 0;
    Ref<Collider> pressed;  // collider under the left button's press

    void FixedStep();
    void Step2D();
    void InputStep();
};

// The current player's world, made (with its handlers) when missing.
World& CurrentWorld();
// Null when the current player has none yet.
World* ExistingWorld();

// Calls fn(component) on the live components of `go` (a snapshot of handles:
// a callback may destroy others), each guarded.
void SendToObject(GameObject* go, const std::function<void(Component*)>& fn);

}  // namespace engine::physics
