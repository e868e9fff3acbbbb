/*
 * Implements the vector, quaternion, color and rectangle types and the SmoothDamp spring.
 * Quaternion work is mostly converted to glm and back through G and Q. Comparisons use tolerances,
 * and degenerate input such as a zero-length vector falls back to zero or identity instead of
 * dividing by almost nothing. Angles are in degrees at the interface and in radians inside.
 */
#include "platform/engine/math.h"

#include <algorithm>
#include <cstdio>

#include "platform/engine/time.h"

#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

namespace {
// glm's constructor takes w first, while Quaternion lists it last.
glm::quat G(Quaternion q) { return glm::quat(q.w, q.x, q.y, q.z); }
Quaternion Q(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
std::string F1(float v, const char* fmt = "%.2f") {
    // Large enough for any float: the longest has 39 digits before the point, plus sign, point and
    // up to five decimals.
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, static_cast<double>(v));
    return buf;
}
float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }
}  // namespace

Vector2 Vector2::normalized() const {
    float m = magnitude();
    // A length of 1e-5 or less gives zero, so callers can test for a missing direction, as
    // AngleAxis does.
    return m > 1e-5f ? *this / m : zero();
}
float Vector2::Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * Clamp01(t); }
std::string Vector2::ToString() const { return "(" + F1(x) + ", " + F1(y) + ")"; }

Vector3 Vector3::normalized() const {
    float m = magnitude();
    return m > 1e-5f ? *this / m : zero();
}
float Vector3::Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
Vector3 Vector3::Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * Clamp01(t); }
std::string Vector3::ToString() const { return "(" + F1(x) + ", " + F1(y) + ", " + F1(z) + ")"; }

std::string Vector4::ToString() const {
    return "(" + F1(x) + ", " + F1(y) + ", " + F1(z) + ", " + F1(w) + ")";
}

// The limit is on the squared distance, so points closer than 1e-5 are equal. This is not
// transitive: a == b and b == c do not give a == c.
bool operator==(Vector2 a, Vector2 b) { return (a - b).sqrMagnitude() < 1e-10f; }
bool operator==(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < 1e-10f; }
bool operator==(Vector4 a, Vector4 b) {
    Vector4 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w < 1e-10f;
}

Quaternion Quaternion::Euler(float xd, float yd, float zd) {
    // Z first, then X, then Y.
    glm::quat qx = glm::angleAxis(glm::radians(xd), glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(glm::radians(yd), glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(glm::radians(zd), glm::vec3(0, 0, 1));
    // The rightmost factor acts first. eulerAngles depends on this order, so change both together.
    return Q(qy * qx * qz);
}

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
    Vector3 n = axis.normalized();
    if (n.sqrMagnitude() == 0) return identity();
    return Q(glm::angleAxis(glm::radians(deg), glm::vec3(n.x, n.y, n.z)));
}

Quaternion Quaternion::Inverse(Quaternion q) { return Q(glm::inverse(G(q))); }
Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return Q(glm::slerp(G(a), G(b), Clamp01(t))); }

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // q and -q are the same rotation, hence fabs; min keeps rounding from pushing acos out of its
    // domain.
    float d = std::min(std::fabs(glm::dot(G(a), G(b))), 1.0f);
    // The dot product is the cosine of half the angle: for 90 degrees it is 0.7071, acos gives 45,
    // doubled 90. Differences below about 0.16 degrees read as 0.
    return d > 1.0f - 1e-6f ? 0.0f : glm::degrees(std::acos(d) * 2.0f);
}

Quaternion Quaternion::normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f) return identity();
    return {x / m, y / m, z / m, w / m};
}

Vector3 Quaternion::eulerAngles() const {
    // Inverse of Euler(): R = Ry * Rx * Rz.
    glm::mat3 m = glm::mat3_cast(G(normalized()));
    // m[col][row]
    float sx = -m[2][1];
    // Rounding can leave the sine slightly outside [-1, 1], where asin gives NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float ex = std::asin(sx), ey, ez;
    // Beyond about 89.2 degrees of x, cos x nears 0 and both atan2 calls would work on rounding
    // noise.
    if (std::fabs(sx) < 0.9999f) {
        ey = std::atan2(m[2][0], m[2][2]);
        ez = std::atan2(m[0][1], m[1][1]);
    } else {
        // Here y and z turn about the same axis, so z is set to 0 and y takes the combined turn:
        // Euler(90, 30, 10) reads back as (90, 20, 0).
        ey = std::atan2(-m[0][2], m[0][0]);
        ez = 0;
    }
    auto wrap = [](float deg) {
        float r = std::fmod(deg, 360.0f);
        if (r < 0) r += 360.0f;
        // Adding 360 to a tiny negative angle can round to exactly 360; this brings it to 0 and
        // keeps the range [0, 360).
        if (r >= 360.0f) r -= 360.0f;
        return r;
    };
    return {wrap(glm::degrees(ex)), wrap(glm::degrees(ey)), wrap(glm::degrees(ez))};
}

std::string Quaternion::ToString() const {
    return "(" + F1(x, "%.5f") + ", " + F1(y, "%.5f") + ", " + F1(z, "%.5f") + ", " + F1(w, "%.5f") + ")";
}

Quaternion operator*(Quaternion a, Quaternion b) { return Q(G(a) * G(b)); }
Vector3 operator*(Quaternion q, Vector3 v) {
    glm::vec3 r = G(q) * glm::vec3(v.x, v.y, v.z);
    return {r.x, r.y, r.z};
}
// Like Angle, treats q and -q as equal; the limit assumes unit quaternions.
bool operator==(Quaternion a, Quaternion b) { return std::fabs(glm::dot(G(a), G(b))) > 1.0f - 1e-6f; }

Color Color::Lerp(Color a, Color b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
std::string Color::ToString() const {
    return "RGBA(" + F1(r, "%.3f") + ", " + F1(g, "%.3f") + ", " + F1(b, "%.3f") + ", " + F1(a, "%.3f") + ")";
}

bool Rect::Overlaps(const Rect& o) const {
    // Strict comparisons: rectangles that merely share an edge, such as x 0..10 and 10..20, do not
    // overlap.
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
}
std::string Rect::ToString() const {
    return "(x:" + F1(x) + ", y:" + F1(y) + ", width:" + F1(width) + ", height:" + F1(height) + ")";
}

namespace Mathf {

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    // Written as a negation so that NaN is caught too; the velocity is left unchanged.
    if (!(deltaTime > 0)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * deltaTime;
    // A cheap, close fit of exp(-x) for the spring's decay.
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float goal = target;
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    // Beyond maxChange the spring aims at a nearer point, which limits the speed; `goal` keeps the
    // real target for the check below.
    target = current - change;
    // From 0 to 10 at rest, with smoothTime 0.5, deltaTime 0.1 and no speed limit: omega is 4,
    // decay 0.670, change -10 and temp -4, so the velocity becomes about 10.7 and the result 10 -
    // 14 * 0.670, about 0.62.
    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Never past the goal: stop on it.
    if ((goal - current > 0) == (out > goal)) {
        // Moving up, both tests are true once `out` exceeds the goal; moving down, both are false
        // once it is at or below it. Clearing the velocity stops it from carrying on next call.
        out = goal;
        currentVelocity = 0;
    }
    return out;
}

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed) {
    // Uses the frame's time step, so call it once per frame for each velocity variable.
    return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, Time::deltaTime());
}

}  // namespace Mathf

}  // namespace engine
