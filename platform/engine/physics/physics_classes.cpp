/*
 * Describes the physics components, the mesh renderer and the video player to the ClassRegistry by
 * name, with getter and setter pairs for their properties. Base entries come before the classes
 * that name them as parent. Values set through these properties pass through the ordinary setters,
 * so a new collider size also drops the cached world shape.
 */
#include "platform/engine/physics/physics_classes.h"

#include "platform/engine/class_registry.h"
#include "platform/engine/mesh_renderer.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/video_player.h"

namespace engine {

void RegisterPhysicsClasses() {
    ClassRegistry& r = ClassRegistry::Instance();
    // Collider has a pure virtual WorldShape and cannot be instantiated, so it goes through plain
    // Register with its type id instead of RegisterComponent. The 3D colliders below name it as
    // their parent and do not list isTrigger themselves.
    ClassInfo& collider = r.Register("engine.Collider", typeid(Collider));
    collider.Property("isTrigger", &Collider::isTrigger, &Collider::set_isTrigger);
    r.RegisterComponent<BoxCollider>("engine.BoxCollider", "engine.Collider")
        .Property("center", &BoxCollider::center, &BoxCollider::set_center)
        .Property("size", &BoxCollider::size, &BoxCollider::set_size);
    r.RegisterComponent<SphereCollider>("engine.SphereCollider", "engine.Collider")
        .Property("center", &SphereCollider::center, &SphereCollider::set_center)
        .Property("radius", &SphereCollider::radius, &SphereCollider::set_radius);
    r.RegisterComponent<CapsuleCollider>("engine.CapsuleCollider", "engine.Collider")
        .Property("center", &CapsuleCollider::center, &CapsuleCollider::set_center)
        .Property("radius", &CapsuleCollider::radius, &CapsuleCollider::set_radius)
        .Property("height", &CapsuleCollider::height, &CapsuleCollider::set_height)
        .Property("direction", &CapsuleCollider::direction, &CapsuleCollider::set_direction);
    // The collision flags are left out: they are a result of Move and have no setter.
    r.RegisterComponent<CharacterController>("engine.CharacterController", "engine.Collider")
        .Property("center", &CharacterController::center, &CharacterController::set_center)
        .Property("radius", &CharacterController::radius, &CharacterController::set_radius)
        .Property("height", &CharacterController::height, &CharacterController::set_height);
    // Abstract as well, through WorldExtent; it carries the two properties that boxes and circles
    // share.
    ClassInfo& collider2d = r.Register("engine.Collider2D", typeid(Collider2D));
    collider2d.Property("isTrigger", &Collider2D::isTrigger, &Collider2D::set_isTrigger)
        .Property("offset", &Collider2D::offset, &Collider2D::set_offset);
    r.RegisterComponent<BoxCollider2D>("engine.BoxCollider2D", "engine.Collider2D")
        .Property("size", &BoxCollider2D::size, &BoxCollider2D::set_size);
    r.RegisterComponent<CircleCollider2D>("engine.CircleCollider2D", "engine.Collider2D")
        .Property("radius", &CircleCollider2D::radius, &CircleCollider2D::set_radius);
    // The accessors are members of Renderer, but the property is listed on the MeshRenderer entry.
    r.RegisterComponent<MeshRenderer>("engine.MeshRenderer", "engine.Renderer")
        .Property("sortingOrder", &Renderer::sortingOrder, &Renderer::set_sortingOrder);
    r.RegisterComponent<VideoPlayer>("engine.VideoPlayer")
        .Property("url", &VideoPlayer::url, &VideoPlayer::set_url)
        .Property("isLooping", &VideoPlayer::isLooping, &VideoPlayer::set_isLooping);
}

}  // namespace engine
