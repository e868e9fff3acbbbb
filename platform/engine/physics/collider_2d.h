#pragma once
// 2D colliders in the world's x-y plane: boxes (axis-aligned, sized by the
// object's scale; rotation is not followed) and circles. At each fixed step a
// pair that starts to overlap, one of them a trigger, raises
// OnTriggerEnter2D on both objects; only the entry is reported. No body is
// needed on either side.
#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace engine {

class Collider2D : public Behaviour {
public:
    bool isTrigger() const { return isTrigger_; }
    void set_isTrigger(bool v) { isTrigger_ = v; }
    Vector2 offset() const { return offset_; }
    void set_offset(Vector2 v) { offset_ = v; }
    // The centre in world space.
    Vector2 worldCenter() const;
    bool OverlapPoint(Vector2 point) const;
    bool Overlaps(const Collider2D& other) const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Circle: radius > 0 and half = 0; box: half extents and radius 0.
    virtual void WorldExtent(Vector2& half, float& radius) const = 0;
    Vector2 Scale2D() const;

private:
    bool isTrigger_ = false;
    Vector2 offset_;
};

class BoxCollider2D : public Collider2D {
public:
    Vector2 size() const { return size_; }
    void set_size(Vector2 v) { size_ = v; }

protected:
    void WorldExtent(Vector2& half, float& radius) const override;

private:
    Vector2 size_{1, 1};
};

class CircleCollider2D : public Collider2D {
public:
    float radius() const { return radius_; }
    void set_radius(float v) { radius_ = v; }

protected:
    void WorldExtent(Vector2& half, float& radius) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
