#pragma once
// An area of the ground as a closed polygon in the horizontal plane (world x
// and z); tells whether a world point lies inside it, ignoring its height.
// Corners go in either winding order and the polygon may be concave. The
// bounding box only grows: it covers every corner added since construction
// (Clear keeps it) and serves as a quick rejection. A plain value; no state is
// shared.
#include <limits>
#include <vector>

#include "platform/engine/math.h"

namespace AppFramework {

class IrregularCollider2D {
public:
    void AddPoint(engine::Vector3 pt3);
    // Empties the corners; the box stays.
    void Clear() { pointList.clear(); }
    // Even-odd rule, half-open in z: a point on a lower edge is in, on an upper edge out.
    bool CheckInner(engine::Vector3 pt3) const;

private:
    std::vector<engine::Vector2> pointList;
    engine::Vector2 min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    engine::Vector2 max{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
};

}  // namespace AppFramework
