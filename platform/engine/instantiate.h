#pragma once
// Copies of assets. A prefab asset becomes a new scene object tree in the
// active scene, built by the scene builder (Awake/OnEnable run inside the
// call); other assets are copied as assets of the same kind.
#include "platform/engine/object.h"

namespace engine {

// Null for null, dead or uncopyable objects. A damaged prefab throws the
// scene builder's SceneLoadException.
Object* Instantiate(Object* original);

}  // namespace engine
