/*
 * Supplies the float vector, rotation, colour and rectangle arithmetic that the matrix and mesh
 * code builds on. The types are plain values with public members and enforce no ranges: a
 * Quaternion may be of any length, a Color may exceed 1 and a Rect may have a negative size.
 * Equality depends on the type: vectors are compared with a tolerance, while Color and Rect need
 * exact floats. The scalar helpers in Mathf keep no state of their own; the spring stores its
 * speed in a variable the caller owns and passes back on the next call.
 */
#pragma once
// Value types of the engine. Plain float members; glm does the heavy maths
// inside math.cpp.
#include <cmath>
#include <string>

namespace engine {

// Two floats, starting at zero. Vectors have no vector-by-vector operator*, so the caller has to
// pick Dot for a number or Scale for a component-wise product: for (1, 2) and (3, 4), Dot gives 11
// and Scale gives (3, 8).
struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    float magnitude() const { return std::sqrt(x * x + y * y); }
    // Skips the square root, which is enough for comparing lengths as long as the other side is
    // squared too: (3, 4) gives 25 here against a magnitude of 5, so a radius of 6 is tested as 25
    // < 36.
    float sqrMagnitude() const { return x * x + y * y; }
    Vector2 normalized() const;
    static float Distance(Vector2 a, Vector2 b);
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t);  // t clamped to [0, 1]
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    std::string ToString() const;  // "(1.0, 2.0)"
};

// Three floats, with y as up and z as forward in the named directions. The z argument of the
// constructor may be left out, so Vector3(1, 2) lies in the z = 0 plane.
struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Implicit on purpose of mixed expressions: Vector2(1, 2) + Vector3(0, 0, 3) widens the left
    // side and gives (1, 2, 3). The way back is explicit because it drops z; were both implicit,
    // such a sum would be ambiguous between the Vector2 and Vector3 operators.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT
    explicit constexpr operator Vector2() const { return {x, y}; }
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 normalized() const;
    static float Distance(Vector3 a, Vector3 b);
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vector3 Cross(Vector3 a, Vector3 b);
    static Vector3 Lerp(Vector3 a, Vector3 b, float t);  // t clamped to [0, 1]
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    std::string ToString() const;  // "(1.0, 2.0, 3.0)"
};

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Vector4 zero() { return {0, 0, 0, 0}; }
    static constexpr Vector4 one() { return {1, 1, 1, 1}; }
    std::string ToString() const;
};

// A rotation as x, y, z, w. Nothing here keeps it at unit length, so code that fills the members
// by hand has to call normalized() itself where a unit quaternion is needed.
struct Quaternion {
    // w starts at 1, which makes a default-constructed Quaternion the identity; four zeros would
    // not describe a rotation.
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    // Degrees; rotation order Z, then X, then Y (as the engine's transforms use).
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(Vector3 deg) { return Euler(deg.x, deg.y, deg.z); }
    static Quaternion AngleAxis(float deg, Vector3 axis);
    static Quaternion Inverse(Quaternion q);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static float Angle(Quaternion a, Quaternion b);  // degrees
    Vector3 eulerAngles() const;                      // degrees in [0, 360)
    Quaternion normalized() const;
    std::string ToString() const;
};

// Linear arithmetic on four floats, alpha included. Results are not clamped, so white + white is
// (2, 2, 2, 2).
struct Color {
    // Alpha defaults to 1, so a default Color is opaque black and not clear().
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    // Not the pure (1, 1, 0): green is 235 / 255 and blue is 4 / 255. Since Color equality is
    // exact, a hand-written (1, 1, 0) does not compare equal to this.
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static Color Lerp(Color a, Color b, float t);  // t clamped to [0, 1]
    std::string ToString() const;                  // "RGBA(1.000, 0.000, 0.000, 1.000)"
};

// A rectangle stored as its minimum corner and size; the maximum edges are computed on demand, so
// changing x moves the rectangle without resizing it.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 position() const { return {x, y}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width / 2, y + height / 2}; }
    // Half-open: the minimum edges belong to the rectangle and the maximum edges do not, so two
    // that share an edge never both claim a point on it. Rect(0, 0, 10, 10) contains (0, 0) but
    // not (10, 5). A zero or negative width or height contains nothing.
    bool Contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
    bool Overlaps(const Rect& o) const;
    std::string ToString() const;
};

// Vector operators.
constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
// No check for zero: float division then yields infinities or NaN and does not throw.
constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
inline Vector2& operator+=(Vector2& a, Vector2 b) { return a = a + b; }
inline Vector2& operator-=(Vector2& a, Vector2 b) { return a = a - b; }
// Approximate equality (squared distance below 1e-10), as the engine compares vectors.
bool operator==(Vector2 a, Vector2 b);

constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
inline Vector3& operator+=(Vector3& a, Vector3 b) { return a = a + b; }
inline Vector3& operator-=(Vector3& a, Vector3 b) { return a = a - b; }
bool operator==(Vector3 a, Vector3 b);

constexpr Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
constexpr Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
constexpr Vector4 operator*(Vector4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
bool operator==(Vector4 a, Vector4 b);

Quaternion operator*(Quaternion a, Quaternion b);
Vector3 operator*(Quaternion q, Vector3 v);
// True when the rotations are (nearly) the same.
bool operator==(Quaternion a, Quaternion b);

constexpr Color operator+(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
// Alpha is scaled along with the colour: red() * 0.5f is (0.5, 0, 0, 0.5), so fading the
// brightness alone means restoring a afterwards.
constexpr Color operator*(Color a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }
constexpr Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
// Exact comparison, unlike the vectors: two colours reached by different arithmetic may differ in
// the last bit and compare unequal.
constexpr bool operator==(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
constexpr bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

namespace Mathf {
constexpr float PI = 3.14159265358979f;
constexpr float Deg2Rad = PI / 180.0f;
constexpr float Rad2Deg = 180.0f / PI;
// The smallest normalised float, not the rounding step near 1. Used alone as a tolerance it is
// practically an exact comparison, which is why Approximately adds a relative term.
constexpr float Epsilon = 1.17549435e-38f;
// The lower bound is tested first, so it wins when lo > hi and v is below lo. A NaN fails both
// comparisons and comes back unchanged.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// The inverse of Lerp, also for a falling range: a = 10, b = 0, v = 2.5 gives -7.5 / -10 = 0.75.
// Equal ends would divide by zero and give 0 instead.
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
inline bool Approximately(float a, float b) {
    float m = std::fmax(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::fmax(1e-6f * m, Epsilon * 8);
}
constexpr float Infinity = __builtin_huge_valf();
// A critically damped spring from `current` towards `target`, reaching it in
// about `smoothTime` seconds (at least 0.0001) without overshooting; the speed
// is capped at `maxSpeed` and kept in `currentVelocity` between calls. A step
// of no time (deltaTime <= 0) moves nothing and keeps the velocity finite.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime);
// With the frame's scaled deltaTime.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                 float maxSpeed = Infinity);
}  // namespace Mathf

}  // namespace engine
