#pragma once
// Registers the colliders, the mesh renderer and the video player for scenes
// and templates ("engine.BoxCollider", ...). Idempotent.
namespace engine {
void RegisterPhysicsClasses();
}
