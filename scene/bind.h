#pragma once
// Script bindings of the scene folder (cameras, touch hand, relays, small
// behaviours) and of the engine's physics pieces they use (rays, planes,
// colliders, Physics.Raycast, mesh renderer, video player), with the
// components' registration for scenes and templates. Idempotent; the host
// calls it once at start-up.
namespace scene {
void RegisterSceneBindings();
}
