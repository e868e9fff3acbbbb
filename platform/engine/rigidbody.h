#pragma once
// A body the physics step moves: which axes it may not move or turn about, and
// whether scripts (not the physics) place it.
#include "platform/engine/component.h"

namespace engine {

// Bit flags; the values are the ones stored in scenes and prefabs.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

class Rigidbody : public Component {
public:
    RigidbodyConstraints constraints() const { return constraints_; }
    void set_constraints(RigidbodyConstraints c) { constraints_ = c; }
    bool isKinematic() const { return isKinematic_; }
    void set_isKinematic(bool v) { isKinematic_ = v; }
    bool useGravity() const { return useGravity_; }
    void set_useGravity(bool v) { useGravity_ = v; }

private:
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    bool isKinematic_ = false;
    bool useGravity_ = true;
};

}  // namespace engine
