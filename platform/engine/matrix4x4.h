#pragma once
// A 4 x 4 float matrix. m(row, column): the first index is the row; points
// are columns multiplied from the right (M * p).
#include <array>
#include <string>

#include "platform/engine/math.h"

namespace engine {

struct Matrix4x4 {
    // Row-major storage: e[row * 4 + column].
    std::array<float, 16> e{};

    static Matrix4x4 identity() {
        Matrix4x4 m;
        m.e[0] = m.e[5] = m.e[10] = m.e[15] = 1;
        return m;
    }
    static Matrix4x4 zero() { return {}; }
    // Translation, then rotation, then scale applied to a point (T * R * S).
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);

    // base::ArgumentOutOfRangeException for a row or column outside 0..3.
    float operator()(int row, int column) const;
    float& operator()(int row, int column);

    Matrix4x4 transpose() const;
    // The full point transform with the homogeneous divide (w of 0 divides by 1).
    Vector3 MultiplyPoint(Vector3 p) const;
    // Affine part only (no divide).
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;
    Vector4 operator*(Vector4 v) const;
    Matrix4x4 operator*(const Matrix4x4& o) const;
    bool operator==(const Matrix4x4& o) const { return e == o.e; }
    std::string ToString() const;
};

}  // namespace engine
