/*
 * AddPoint drops the height and stores x and z while growing the box; CheckInner rejects by the
 * box, then toggles a flag for each edge that a ray towards larger x crosses. Consecutive corners
 * form the edges, so they must be added in order around the outline.
 */
#include "scene/irregular_collider_2d.h"

#include <algorithm>

namespace AppFramework {

void IrregularCollider2D::AddPoint(engine::Vector3 pt3) {
    const engine::Vector2 p{pt3.x, pt3.z};
    pointList.push_back(p);
    min = {std::min(min.x, p.x), std::min(min.y, p.y)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y)};
}

bool IrregularCollider2D::CheckInner(engine::Vector3 pt3) const {
    const engine::Vector2 p{pt3.x, pt3.z};
    if (p.x < min.x || p.x > max.x || p.y < min.y || p.y > max.y) return false;
    // After Clear the old box can still accept a point, and size() - 1 would wrap around on an
    // empty list.
    if (pointList.empty()) return false;
    bool inside = false;
    // j trails i and starts at the last corner, so the first edge tested is the one that closes
    // the polygon.
    for (size_t i = 0, j = pointList.size() - 1; i < pointList.size(); j = i++) {
        // For the square (0,0), (4,0), (4,4), (0,4) and the point (1,2), only the edge at x = 4
        // lies to the right, so one toggle leaves it inside.
        const engine::Vector2 a = pointList[i], b = pointList[j];
        // The straddle test excludes horizontal edges, so the division never sees a zero.
        if (((p.y >= a.y && p.y < b.y) || (p.y >= b.y && p.y < a.y)) && p.x < a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y))
            inside = !inside;
    }
    return inside;
}

}  // namespace AppFramework
