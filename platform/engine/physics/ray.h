#pragma once
// A ray and an infinite plane, the two shapes pointer picking starts from.
#include "platform/engine/math.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length (the constructor normalises)
    Ray() = default;
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Points p with Dot(normal, p) + distance == 0.
struct Plane {
    Vector3 normal{0, 1, 0};  // unit length
    float distance = 0;
    Plane() = default;
    Plane(Vector3 inNormal, float d) : normal(inNormal.normalized()), distance(d) {}
    Plane(Vector3 inNormal, Vector3 inPoint) : normal(inNormal.normalized()), distance(-Vector3::Dot(normal, inPoint)) {}

    float GetDistanceToPoint(Vector3 p) const { return Vector3::Dot(normal, p) + distance; }
    // `enter` is the distance along the ray to the plane, even when the plane
    // lies behind (negative; the result is then false). A ray parallel to the
    // plane gives false and 0.
    bool Raycast(const Ray& ray, float& enter) const;
};

}  // namespace engine
