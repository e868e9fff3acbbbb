#pragma once
// GameObject.CreatePrimitive: a new active root in the active scene with a
// mesh renderer (sharing the process-wide "Default-Material" of the
// "Standard" shader) and the collider that fits the shape.
#include "platform/engine/game_object.h"

namespace engine {

enum class PrimitiveType : int { Sphere = 0, Capsule = 1, Cylinder = 2, Cube = 3, Plane = 4, Quad = 5 };

// Names the object after the type ("Cube"). An unknown type value is a
// base::ArgumentException.
GameObject* CreatePrimitive(PrimitiveType type);

}  // namespace engine
