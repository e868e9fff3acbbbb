#pragma once
// An axis-aligned box: centre and half sizes.
#include "platform/engine/math.h"

namespace engine {

struct Bounds {
    Vector3 center;
    Vector3 extents;
    constexpr Bounds() = default;
    constexpr Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}
    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
};

}  // namespace engine
