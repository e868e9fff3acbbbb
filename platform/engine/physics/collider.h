#pragma once
// 3D colliders: an oriented box, a sphere and a capsule, each placed by its
// object's transform (centre in local space; sizes scaled by the object's
// scale). A collider takes part in queries and contacts while it is enabled
// on an active object; enabling and disabling happen at once, the contact
// callbacks at the next fixed step (see physics.h).
//
// Colliders are components: owned by their object, held by others as Ref.
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/physics/bounds.h"
#include "platform/engine/physics/ray.h"
#include "platform/engine/physics/shapes.h"

namespace engine {

class Rigidbody;
class GameObject;
class Transform;
struct RaycastHit;

class Collider : public Behaviour {
public:
    bool isTrigger() const { return isTrigger_; }
    void set_isTrigger(bool v) { isTrigger_ = v; }
    // The first rigid body on this object or above it; null when none.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape.
    Bounds bounds() const { return WorldShape().bounds(); }
    // This collider alone; triggers answer too.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
    Vector3 ClosestPoint(Vector3 position) const { return WorldShape().ClosestPoint(position); }

    // The shape in world space, as it stands now.
    virtual physics::Shape WorldShape() const = 0;
    // WorldShape, kept until this object's placement (or an ancestor's) or
    // the collider's own sizes change: queries ask for it many times.
    const physics::Shape& CurrentShape() const;
    // The world box of CurrentShape (call that first).
    const Bounds& CurrentBounds() const { return cachedBounds_; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The largest absolute scale of the object over the given axes.
    float ScaleOver(bool x, bool y, bool z) const;
    // Subclasses call this when a size of theirs changes.
    void Invalidate() { cacheKey_.clear(); }

private:
    bool isTrigger_ = false;
    // The transforms up to the root with the versions the shape was made at.
    mutable std::vector<std::pair<const Transform*, uint64_t>> cacheKey_;
    mutable physics::Shape cached_;
    mutable Bounds cachedBounds_;
};

class BoxCollider : public Collider {
public:
    Vector3 center() const { return center_; }
    void set_center(Vector3 v) {
        center_ = v;
        Invalidate();
    }
    Vector3 size() const { return size_; }
    void set_size(Vector3 v) {
        size_ = v;
        Invalidate();
    }
    physics::Shape WorldShape() const override;

private:
    Vector3 center_;
    Vector3 size_ = Vector3::one();
};

class SphereCollider : public Collider {
public:
    Vector3 center() const { return center_; }
    void set_center(Vector3 v) {
        center_ = v;
        Invalidate();
    }
    float radius() const { return radius_; }
    void set_radius(float v) {
        radius_ = v;
        Invalidate();
    }
    physics::Shape WorldShape() const override;

private:
    Vector3 center_;
    float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    Vector3 center() const { return center_; }
    void set_center(Vector3 v) {
        center_ = v;
        Invalidate();
    }
    float radius() const { return radius_; }
    void set_radius(float v) {
        radius_ = v;
        Invalidate();
    }
    float height() const { return height_; }
    void set_height(float v) {
        height_ = v;
        Invalidate();
    }
    // The axis of the height: 0 X, 1 Y, 2 Z (others read as Y).
    int direction() const { return direction_; }
    void set_direction(int v) {
        direction_ = v;
        Invalidate();
    }
    physics::Shape WorldShape() const override;

private:
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

// What a contact callback learns about the other side. The handles read null
// once their objects are destroyed.
struct Collision {
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;
    Ref<GameObject> gameObject;
    Ref<Transform> transform;
};

// A capsule the scripts move with Move; it stops at the first collider in its
// way (no sliding along it) and reports that one to its object. It counts as
// a body for trigger and collision contacts.
enum class CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };

struct ControllerColliderHit;

class CharacterController : public Collider {
public:
    Vector3 center() const { return center_; }
    void set_center(Vector3 v) {
        center_ = v;
        Invalidate();
    }
    float radius() const { return radius_; }
    void set_radius(float v) {
        radius_ = v;
        Invalidate();
    }
    float height() const { return height_; }
    void set_height(float v) {
        height_ = v;
        Invalidate();
    }
    // Moves by `motion` (world units) unless a non-trigger collider of another
    // object is in the way; colliders it already overlaps do not hold it.
    // The first one met gets reported by OnControllerColliderHit on this
    // object's components. Non-finite motion is refused (base::ArgumentException).
    CollisionFlags Move(Vector3 motion);
    CollisionFlags collisionFlags() const { return flags_; }
    bool isGrounded() const { return (static_cast<int>(flags_) & static_cast<int>(CollisionFlags::Below)) != 0; }
    physics::Shape WorldShape() const override;

private:
    physics::Shape ShapeAt(Vector3 position) const;
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2;
    CollisionFlags flags_ = CollisionFlags::None;
};

struct ControllerColliderHit {
    Ref<CharacterController> controller;
    Ref<Collider> collider;
    Ref<GameObject> gameObject;
    Ref<Transform> transform;
    Ref<Rigidbody> rigidbody;
    Vector3 point;
    Vector3 normal;
    Vector3 moveDirection;
    float moveLength = 0;
};

}  // namespace engine
