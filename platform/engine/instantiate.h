#pragma once
// Copies of objects.
//
// An asset: a prefab asset becomes a new scene object tree in the active
// scene, built by the scene builder (Awake/OnEnable run inside the call);
// other assets are copied as assets of the same kind.
//
// A live scene object (or a component, standing for its object): a deep copy
// of its tree, named "<name>(Clone)", under `parent` with the original's
// local placement (nullptr: a root of the active scene). Every component of
// a registered class is copied with every registered field that can be read
// and written back; components of unregistered classes are left out. Object
// references that point into the original tree point into the copy (a
// component reference to the first component of that class on the object);
// others keep pointing where they did. Awake/OnEnable of the copy run inside
// the call, after all its fields are set. For a component the matching
// component of the copy is returned.
#include "platform/engine/object.h"

namespace engine {

class Transform;

// Null for null, dead or uncopyable objects. A damaged prefab, or a field
// value the copy refuses, throws the scene builder's SceneLoadException
// (nothing of the copy is left then).
Object* Instantiate(Object* original);
Object* Instantiate(Object* original, Transform* parent);

}  // namespace engine
