#pragma once
// World-space collision shapes and the exact tests between them. Colliders
// turn themselves into a Shape each query; the tests here know nothing of
// components, so benchmarks and tests can run them on their own.
#include "platform/engine/math.h"
#include "platform/engine/physics/bounds.h"

namespace engine::physics {

enum class ShapeKind { Box, Sphere, Capsule };

struct Shape {
    ShapeKind kind = ShapeKind::Sphere;
    // Box: centre, unit axes and half extents along them.
    Vector3 center;
    Vector3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vector3 half;
    // Sphere (a == b) and capsule: the core segment and the radius.
    Vector3 a, b;
    float radius = 0;

    static Shape Box(Vector3 center, Quaternion rotation, Vector3 halfExtents);
    static Shape Sphere(Vector3 center, float radius);
    static Shape Capsule(Vector3 a, Vector3 b, float radius);

    Bounds bounds() const;
    // The point of the shape nearest to p (p itself when inside).
    Vector3 ClosestPoint(Vector3 p) const;
};

struct RayResult {
    float distance = 0;
    Vector3 point;
    Vector3 normal;
};

// Nearest entry of the ray into the shape within [0, maxDistance]. A ray that
// starts inside the shape does not hit it (it never enters).
bool RayShape(Vector3 origin, Vector3 direction, const Shape& s, float maxDistance, RayResult& out);
// True when the two shapes touch or overlap.
bool Overlap(const Shape& s, const Shape& t);

}  // namespace engine::physics
