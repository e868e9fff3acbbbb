/*
 * Builds and applies the row-major 4 x 4 transforms. TRS packs a translation, rotation and scale
 * into one matrix, and the Multiply methods all go through the Vector4 product, differing in the w
 * they feed in and in whether they divide by the w that comes out. Products nest from the right:
 * in A * B, B acts on the point first.
 */
#include "platform/engine/matrix4x4.h"

#include <cstdio>

#include "platform/base/errors.h"

namespace engine {

namespace {
// Both operator() overloads depend on this for bounds and layout: (1, 3) maps to 7, the y
// translation that TRS writes.
int Index(int row, int column) {
    if (row < 0 || row > 3 || column < 0 || column > 3)
        throw base::ArgumentOutOfRangeException("Invalid matrix index (" + std::to_string(row) + ", " +
                                                std::to_string(column) + ")");
    return row * 4 + column;
}
}  // namespace

float Matrix4x4::operator()(int row, int column) const { return e[Index(row, column)]; }
float& Matrix4x4::operator()(int row, int column) { return e[Index(row, column)]; }

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
    Matrix4x4 m = identity();
    // The first three columns are the images of the scaled unit axes. Scaling inside the rotation
    // call is what makes scale act before rotation. The bottom row stays 0, 0, 0, 1 from
    // identity().
    const Vector3 axes[3] = {r * Vector3(s.x, 0, 0), r * Vector3(0, s.y, 0), r * Vector3(0, 0, s.z)};
    for (int c = 0; c < 3; ++c) {
        m.e[0 * 4 + c] = axes[c].x;
        m.e[1 * 4 + c] = axes[c].y;
        m.e[2 * 4 + c] = axes[c].z;
    }
    m.e[3] = t.x;
    m.e[7] = t.y;
    m.e[11] = t.z;
    return m;
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m.e[r * 4 + c] = e[c * 4 + r];
    return m;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
    const float in[4] = {v.x, v.y, v.z, v.w};
    float out[4] = {};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[r] += e[r * 4 + c] * in[c];
    return {out[0], out[1], out[2], out[3]};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    const Vector4 h = *this * Vector4(p.x, p.y, p.z, 1);
    // A result of (2, 4, 6) with w = 2 becomes (1, 2, 3).
    const float w = h.w != 0 ? h.w : 1.0f;
    return {h.x / w, h.y / w, h.z / w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    const Vector4 h = *this * Vector4(p.x, p.y, p.z, 1);
    return {h.x, h.y, h.z};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    // w = 0 cancels the translation column, so directions rotate and scale but do not move.
    const Vector4 h = *this * Vector4(v.x, v.y, v.z, 0);
    return {h.x, h.y, h.z};
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += e[r * 4 + k] * o.e[k * 4 + c];
            m.e[r * 4 + c] = s;
        }
    return m;
}

std::string Matrix4x4::ToString() const {
    std::string out;
    char buf[64];
    for (int r = 0; r < 4; ++r) {
        std::snprintf(buf, sizeof buf, "%.5f\t%.5f\t%.5f\t%.5f\n", e[r * 4], e[r * 4 + 1], e[r * 4 + 2],
                      e[r * 4 + 3]);
        out += buf;
    }
    return out;
}

}  // namespace engine
