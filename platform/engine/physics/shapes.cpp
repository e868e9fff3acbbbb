/*
 * Holds the geometry behind raycasts, contacts and closest-point queries. A Shape is either a box
 * with three axes and half extents, or a segment with a radius; a sphere is the segment whose ends
 * coincide, so spheres and capsules share most code. RayShape and Overlap choose the routine by
 * kind, and the helpers work on plain vectors without touching scene objects. The ray routines for
 * shapes expect a unit direction and report no hit when the ray starts inside.
 */
#include "platform/engine/physics/shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/physics/ray.h"

namespace engine {

// Solves Dot(origin + direction * enter, normal) + distance = 0 for `enter`. From height 5
// straight down onto the plane y = 0, `along` is -1 and `toPlane` is -5, so `enter` is 5. A ray
// starting on the plane gets 0 and false.
bool Plane::Raycast(const Ray& ray, float& enter) const {
    float along = Vector3::Dot(ray.direction, normal);
    float toPlane = -Vector3::Dot(ray.origin, normal) - distance;
    if (Mathf::Approximately(along, 0.0f)) {
        enter = 0;
        return false;
    }
    enter = toPlane / along;
    return enter > 0;
}

bool Bounds::IntersectRay(Vector3 origin, Vector3 direction, float& distance) const {
    const float o[3] = {origin.x, origin.y, origin.z}, d[3] = {direction.x, direction.y, direction.z};
    const Vector3 lo = min(), hi = max();
    const float l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
    // Starting at 0 instead of minus infinity cuts off the part behind the origin, so a ray
    // starting inside the box gets distance 0 and a box behind it fails.
    float tmin = 0, tmax = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: dividing would give infinities or NaN, so it is enough
        // that the origin lies between them.
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < l[i] || o[i] > h[i]) return false;
            continue;
        }
        float t1 = (l[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        // The ray leaves one pair of faces before it enters another, so it misses the box.
        if (tmin > tmax) return false;
    }
    distance = tmin;
    return true;
}

namespace physics {

namespace {

float Comp(Vector3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

// Closest points of segments [p1,q1] and [p2,q2]: squared distance.
float SegmentSegment(Vector3 p1, Vector3 q1, Vector3 p2, Vector3 q2, Vector3& c1, Vector3& c2) {
    const float eps = 1e-12f;
    Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = Vector3::Dot(d1, d1), e = Vector3::Dot(d2, d2), f = Vector3::Dot(d2, r);
    float s = 0, t = 0;
    // Both segments are points, as with two spheres; the divisions below would be by zero.
    if (a <= eps && e <= eps) {
        c1 = p1;
        c2 = p2;
        return (c1 - c2).sqrMagnitude();
    }
    if (a <= eps) {
        t = Mathf::Clamp01(f / e);
    } else {
        float c = Vector3::Dot(d1, r);
        if (e <= eps) {
            s = Mathf::Clamp01(-c / a);
        } else {
            float b = Vector3::Dot(d1, d2), denom = a * e - b * b;
            // Parallel segments have a `denom` near zero and many equally close pairs, so s = 0
            // serves as the starting point and t follows from it.
            s = denom > eps ? Mathf::Clamp01((b * f - c * e) / denom) : 0.0f;
            t = (b * s + f) / e;
            // The best t for this s lies off the second segment: t is fixed at the nearer end and
            // s is worked out again for that end.
            if (t < 0) {
                t = 0;
                s = Mathf::Clamp01(-c / a);
            } else if (t > 1) {
                t = 1;
                s = Mathf::Clamp01((b - c) / a);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
    return (c1 - c2).sqrMagnitude();
}

Vector3 ClosestOnSegment(Vector3 a, Vector3 b, Vector3 p) {
    Vector3 d = b - a;
    float len2 = d.sqrMagnitude();
    // A segment without length, such as a sphere's, has no direction to project on.
    if (len2 <= 1e-12f) return a;
    return a + d * Mathf::Clamp01(Vector3::Dot(p - a, d) / len2);
}

Vector3 ClosestOnBox(const Shape& box, Vector3 p) {
    Vector3 d = p - box.center, q = box.center;
    for (int i = 0; i < 3; ++i) {
        // The offset is measured along the box's own axis and cut to its half extent: 3 along an
        // axis with half 1 becomes 1. A point inside is cut nowhere and comes back as itself, up
        // to rounding.
        float h = Comp(box.half, i);
        q += box.axis[i] * Mathf::Clamp(Vector3::Dot(d, box.axis[i]), -h, h);
    }
    return q;
}

// Distance from a segment to a box. The distance to a convex set is convex
// along a line, so a golden-section search over the segment finds its least.
float SegmentBoxDistance(const Shape& box, Vector3 a, Vector3 b) {
    auto at = [&](float t) {
        Vector3 p = a + (b - a) * t;
        return (ClosestOnBox(box, p) - p).magnitude();
    };
    if ((b - a).sqrMagnitude() <= 1e-12f) return at(0);
    // The inverse golden ratio: after the interval shrinks, one of the two old probes sits where a
    // new one is needed, so a round costs one evaluation.
    const float g = 0.618034f;
    float lo = 0, hi = 1, x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo), f1 = at(x1), f2 = at(x2);
    // Forty rounds shrink the interval by about 0.618 to the 40th power, some 4e-9, which is finer
    // than a float resolves near 1.
    for (int i = 0; i < 40; ++i) {
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - g * (hi - lo);
            f1 = at(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + g * (hi - lo);
            f2 = at(x2);
        }
    }
    // The probes close in on the ends without testing them, so both ends are evaluated separately.
    return std::min({f1, f2, at(0), at(1)});
}

bool BoxBox(const Shape& A, const Shape& B) {
    // Separating axes: the six face normals and their nine cross products.
    float R[3][3], AbsR[3][3];
    const float eps = 1e-6f;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = Vector3::Dot(A.axis[i], B.axis[j]);
            // When two edges are nearly parallel their cross product is close to zero and both
            // sides of that test nearly vanish; the small term keeps rounding from reporting a gap
            // there.
            AbsR[i][j] = std::fabs(R[i][j]) + eps;
        }
    Vector3 d = B.center - A.center;
    // The offset between the centres in A's frame; the later tests reuse it instead of projecting
    // world vectors.
    float t[3] = {Vector3::Dot(d, A.axis[0]), Vector3::Dot(d, A.axis[1]), Vector3::Dot(d, A.axis[2])};
    float a[3] = {A.half.x, A.half.y, A.half.z}, b[3] = {B.half.x, B.half.y, B.half.z};
    for (int i = 0; i < 3; ++i) {
        float rb = b[0] * AbsR[i][0] + b[1] * AbsR[i][1] + b[2] * AbsR[i][2];
        // Strictly greater, so boxes that just touch overlap. Two aligned boxes with half 1 are
        // apart at distance 2.1 but not at 2.
        if (std::fabs(t[i]) > a[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = a[0] * AbsR[0][j] + a[1] * AbsR[1][j] + a[2] * AbsR[2][j];
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + b[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = a[i1] * AbsR[i2][j] + a[i2] * AbsR[i1][j];
            float rb = b[j1] * AbsR[i][j2] + b[j2] * AbsR[i][j1];
            if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

// The quadratic has no leading factor because `d` has unit length. Centre 5 ahead, radius 1: b is
// -5, cc is 24, disc is 1 and t is 4, the near side.
bool RaySphere(Vector3 o, Vector3 d, Vector3 c, float r, float& t) {
    Vector3 m = o - c;
    float b = Vector3::Dot(m, d), cc = m.sqrMagnitude() - r * r;
    if (cc <= 0) return false;  // starts inside
    // The origin is outside and the ray points away from the centre, so the sphere is behind it.
    if (b > 0) return false;
    float disc = b * b - cc;
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    return true;
}

bool RayBox(Vector3 o, Vector3 d, const Shape& box, float& t, Vector3& normal) {
    Vector3 m = o - box.center;
    // Minus infinity, unlike in Bounds::IntersectRay: the true entry face is needed for the
    // normal, and a negative entry shows that the box is behind.
    float tmin = -std::numeric_limits<float>::infinity(), tmax = std::numeric_limits<float>::infinity();
    int face = -1;
    float faceSign = 0;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        float e = Vector3::Dot(m, box.axis[i]), f = Vector3::Dot(d, box.axis[i]), h = Comp(box.half, i);
        if (std::fabs(e) > h) inside = false;
        if (std::fabs(f) < 1e-12f) {
            if (std::fabs(e) > h) return false;
            continue;
        }
        float t1 = (-h - e) / f, t2 = (h - e) / f;
        // Entering through the low face gives a normal against the axis. With half 1, origin -3
        // and direction +1 along an axis, t1 is 2, t2 is 4 and the normal is minus that axis.
        float sign = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1;
        }
        if (t1 > tmin) {
            tmin = t1;
            face = i;
            faceSign = sign;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    // `face` stays -1 when the direction has no part along the axes, and would then be a bad
    // index.
    if (inside || face < 0 || tmin < 0) return false;
    t = tmin;
    normal = box.axis[face] * faceSign;
    return true;
}

bool RayCapsule(Vector3 o, Vector3 d, const Shape& s, float& t, Vector3& normal) {
    // Starting inside: no entry.
    if ((ClosestOnSegment(s.a, s.b, o) - o).sqrMagnitude() <= s.radius * s.radius) return false;
    float best = std::numeric_limits<float>::infinity();
    Vector3 axis = s.b - s.a;
    float len = axis.magnitude();
    if (len > 1e-6f) {
        Vector3 u = axis / len;
        Vector3 m = o - s.a;
        // Taking out the part along the axis turns the side wall into a circle in the plane across
        // it, leaving an ordinary quadratic.
        Vector3 dp = d - u * Vector3::Dot(d, u), mp = m - u * Vector3::Dot(m, u);
        float A = dp.sqrMagnitude(), B = Vector3::Dot(dp, mp), C = mp.sqrMagnitude() - s.radius * s.radius;
        // A ray along the axis cannot enter through the side; only the end spheres count.
        if (A > 1e-12f) {
            float disc = B * B - A * C;
            if (disc >= 0) {
                float tc = (-B - std::sqrt(disc)) / A;
                float along = Vector3::Dot(m + d * tc, u);
                // The quadratic describes an endless cylinder, so hits beyond the two ends are
                // dropped and left to the spheres below.
                if (tc >= 0 && along >= 0 && along <= len) best = tc;
            }
        }
    }
    for (Vector3 c : {s.a, s.b}) {
        float tc;
        if (RaySphere(o, d, c, s.radius, tc) && tc < best) best = tc;
    }
    if (!std::isfinite(best)) return false;
    t = best;
    Vector3 p = o + d * t;
    // Measured from the nearest axis point, which gives the right normal on the side as well as on
    // the round ends.
    normal = (p - ClosestOnSegment(s.a, s.b, p)).normalized();
    return true;
}

}  // namespace

Shape Shape::Box(Vector3 center, Quaternion rotation, Vector3 halfExtents) {
    Shape s;
    s.kind = ShapeKind::Box;
    s.center = center;
    s.axis[0] = rotation * Vector3::right();
    s.axis[1] = rotation * Vector3::up();
    s.axis[2] = rotation * Vector3::forward();
    s.half = Bounds::Abs(halfExtents);
    return s;
}

Shape Shape::Sphere(Vector3 center, float radius) {
    Shape s;
    s.kind = ShapeKind::Sphere;
    // Setting both ends to the centre lets bounds, ClosestPoint and Overlap treat a sphere as a
    // capsule of zero length.
    s.center = s.a = s.b = center;
    s.radius = std::fabs(radius);
    return s;
}

Shape Shape::Capsule(Vector3 a, Vector3 b, float radius) {
    Shape s;
    s.kind = ShapeKind::Capsule;
    s.a = a;
    s.b = b;
    s.center = (a + b) * 0.5f;
    s.radius = std::fabs(radius);
    return s;
}

Bounds Shape::bounds() const {
    Bounds out;
    if (kind == ShapeKind::Box) {
        Vector3 e;
        // The rotated half axes add up by absolute value. A box with half 1, turned 45 degrees
        // about Z, reaches 0.707 + 0.707 = 1.414 along X.
        for (int i = 0; i < 3; ++i) e += Bounds::Abs(axis[i] * Comp(half, i));
        out.center = center;
        out.extents = e;
        return out;
    }
    Vector3 r{radius, radius, radius};
    Vector3 lo{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    Vector3 hi{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    out.SetMinMax(lo - r, hi + r);
    return out;
}

Vector3 Shape::ClosestPoint(Vector3 p) const {
    if (kind == ShapeKind::Box) return ClosestOnBox(*this, p);
    Vector3 c = ClosestOnSegment(a, b, p);
    Vector3 d = p - c;
    float m = d.magnitude();
    // Points inside are returned unchanged. As the radius is never negative, this also covers m =
    // 0, where the division would fail.
    return m <= radius ? p : c + d * (radius / m);
}

bool RayShape(Vector3 origin, Vector3 direction, const Shape& s, float maxDistance, RayResult& out) {
    float t = 0;
    Vector3 n;
    bool hit = false;
    switch (s.kind) {
        case ShapeKind::Box:
            hit = RayBox(origin, direction, s, t, n);
            break;
        case ShapeKind::Sphere:
            hit = RaySphere(origin, direction, s.center, s.radius, t);
            if (hit) n = (origin + direction * t - s.center).normalized();
            break;
        case ShapeKind::Capsule:
            hit = RayCapsule(origin, direction, s, t, n);
            break;
    }
    // `out` is filled only past this check, so the caller's earlier result survives a miss.
    if (!hit || t < 0 || t > maxDistance) return false;
    out.distance = t;
    out.point = origin + direction * t;
    out.normal = n;
    return true;
}

bool Overlap(const Shape& s, const Shape& t) {
    if (s.kind == ShapeKind::Box && t.kind == ShapeKind::Box) return BoxBox(s, t);
    // A round shape overlaps the box when its core segment comes within its radius.
    if (s.kind == ShapeKind::Box) return SegmentBoxDistance(s, t.a, t.b) <= t.radius;
    if (t.kind == ShapeKind::Box) return SegmentBoxDistance(t, s.a, s.b) <= s.radius;
    Vector3 c1, c2;
    float r = s.radius + t.radius;
    // Compared squared: radii 0.5 and 1 give r * r = 2.25, so cores 1.5 apart still touch and
    // count.
    return SegmentSegment(s.a, s.b, t.a, t.b, c1, c2) <= r * r;
}

}  // namespace physics
}  // namespace engine
