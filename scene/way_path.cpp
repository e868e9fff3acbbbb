/*
 * Keeps a polyline as a list of segments, converts it to and from a plain point list, and reads
 * and writes it as JSON. Keys absent from the JSON keep the defaults of a newly made WayPath.
 */
#include "scene/way_path.h"

#include "platform/engine/class_registry.h"

void WayPath::AddPoint() {
    LineSegment s;
    // With no segment to continue, the new one begins at the origin.
    if (!m_WayPath.empty()) s.Begin = m_WayPath.back().End;
    m_WayPath.push_back(s);
}

std::vector<engine::Vector3> WayPath::GetVectorArray() const {
    std::vector<engine::Vector3> out;
    if (m_WayPath.empty()) return out;
    // Joined segments share their inner points, so n segments give n + 1 points: (a, b), (b, c)
    // becomes a, b, c.
    out.reserve(m_WayPath.size() + 1);
    for (const LineSegment& s : m_WayPath) out.push_back(s.Begin);
    out.push_back(m_WayPath.back().End);
    return out;
}

void WayPath::SetPath(const std::vector<engine::Vector3>& points) {
    m_WayPath.clear();
    if (points.size() == 1) {
        m_WayPath.push_back({points[0], points[0]});
        return;
    }
    // Written as i + 1 < size because size() is unsigned: size() - 1 would wrap round for an empty
    // list.
    for (size_t i = 0; i + 1 < points.size(); ++i) m_WayPath.push_back({points[i], points[i + 1]});
}

namespace engine {

WayPath JsonValue<WayPath>::Read(const base::Json& j) {
    if (!j.is_object()) detail::ThrowJsonKind("an object", j);
    WayPath w;
    if (auto it = j.find("m_WayPath"); it != j.end()) {
        if (!it->is_array()) detail::ThrowJsonKind("an array", *it);
        // A new WayPath already holds one segment. Without this clear it would precede the
        // segments read, and an empty array would not give an empty path.
        w.m_WayPath.clear();
        for (const auto& s : *it) {
            if (!s.is_object()) detail::ThrowJsonKind("an object", s);
            WayPath::LineSegment seg;
            if (auto b = s.find("Begin"); b != s.end()) seg.Begin = JsonValue<Vector3>::Read(*b);
            if (auto e = s.find("End"); e != s.end()) seg.End = JsonValue<Vector3>::Read(*e);
            w.m_WayPath.push_back(seg);
        }
    }
    if (auto it = j.find("Open"); it != j.end()) w.Open = JsonValue<bool>::Read(*it);
    if (auto it = j.find("Show"); it != j.end()) w.Show = JsonValue<bool>::Read(*it);
    return w;
}

base::Json JsonValue<WayPath>::Write(const WayPath& v) {
    base::Json segs = base::Json::array();
    for (const auto& s : v.m_WayPath)
        segs.push_back({{"Begin", JsonValue<Vector3>::Write(s.Begin)}, {"End", JsonValue<Vector3>::Write(s.End)}});
    return {{"m_WayPath", segs}, {"Open", v.Open}, {"Show", v.Show}};
}

}  // namespace engine

namespace scene {

void RegisterWayPathClasses() {
    engine::ClassRegistry::Instance()
        .RegisterComponent<ConnectedLinePointsObjects>("ConnectedLinePointsObjects")
        .Field("m_Paths", &ConnectedLinePointsObjects::m_Paths);
}

}  // namespace scene
