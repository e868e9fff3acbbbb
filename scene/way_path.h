#pragma once
// Way paths: polylines in world space kept for the scene editor's guides (the
// guide drawing itself is editor-only and not built here). Plain values.
#include <vector>

#include "platform/engine/class_registry.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"

class WayPath {
public:
    struct LineSegment {
        engine::Vector3 Begin;
        engine::Vector3 End;
    };

    // One segment from the origin to the origin.
    WayPath() : m_WayPath(1) {}

    // A new segment, beginning where the last one ends and ending at the origin.
    void AddPoint();
    // The Begin of every segment, then the End of the last (none for no segments).
    std::vector<engine::Vector3> GetVectorArray() const;
    // n >= 2 points: n - 1 segments; one point: one segment on it; none: no segments.
    void SetPath(const std::vector<engine::Vector3>& points);

    std::vector<LineSegment> m_WayPath;
    bool Open = false;  // not read here
    bool Show = true;
};

// A list of way paths on a scene object.
class ConnectedLinePointsObjects : public engine::GameBehaviour {
public:
    std::vector<WayPath> m_Paths;
};

namespace engine {
// {"m_WayPath": [{"Begin": [x, y, z], "End": [...]}, ...], "Open": b, "Show": b}
template <>
struct JsonValue<WayPath> {
    static WayPath Read(const base::Json& j);
    static base::Json Write(const WayPath& v);
};
}  // namespace engine

namespace scene {
void RegisterWayPathClasses();
}
