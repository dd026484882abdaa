#pragma once

#include <array>

/// A 4x4 float matrix in column-major order: row r, column c at index 4c + r.
struct Matrix4 {
    std::array<float, 16> m;

    /// The identity.
    Matrix4();
    /// s on the diagonal, zero elsewhere.
    explicit Matrix4(float s);

    float& operator[](int index) { return m[static_cast<std::size_t>(index)]; }
    float operator[](int index) const { return m[static_cast<std::size_t>(index)]; }
    const float* data() const { return m.data(); }

    /// a x b: a point is transformed by b first, then by a.
    static Matrix4 multiply(const Matrix4& a, const Matrix4& b);

    static Matrix4 translation(float x, float y, float z);
    /// Right-handed rotation by angle radians about the axis (normalised first).
    static Matrix4 rotation(float angle, float axisX, float axisY, float axisZ);
    static Matrix4 ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane);

    /// The building blocks applied on the right (M := M x B).
    Matrix4& translate(float x, float y, float z);
    Matrix4& rotate(float angle, float axisX, float axisY, float axisZ);

    bool operator==(const Matrix4& other) const = default;
};
