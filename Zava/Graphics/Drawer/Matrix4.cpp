/*
 * Builds 4x4 transforms and combines them by multiplication. translate and rotate multiply on the
 * right, so the transform added last acts on a point first.
 */
#include "Zava/Graphics/Drawer/Matrix4.h"

#include <cmath>

Matrix4::Matrix4() : Matrix4(1.0f) {}

Matrix4::Matrix4(float s) : m{} {
    m[0] = s;
    m[5] = s;
    m[10] = s;
    m[15] = s;
}

Matrix4 Matrix4::multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 c(0.0f);
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                // Row of a times column of b: a[4 * k + row] walks along the row, b[4 * col + k]
                // down the column.
                sum += a[4 * k + row] * b[4 * col + k];
            }
            c[4 * col + row] = sum;
        }
    }
    return c;
}

Matrix4 Matrix4::translation(float x, float y, float z) {
    Matrix4 t;
    t[12] = x;
    t[13] = y;
    t[14] = z;
    return t;
}

Matrix4 Matrix4::rotation(float angle, float axisX, float axisY, float axisZ) {
    Matrix4 r;
    const float length = std::sqrt(axisX * axisX + axisY * axisY + axisZ * axisZ);
    // An axis of length zero has no direction; the identity is returned instead of dividing by
    // zero.
    if (length == 0.0f) {
        return r;
    }
    const float x = axisX / length;
    const float y = axisY / length;
    const float z = axisZ / length;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    // A quarter turn about z has c = 0, s = 1, t = 1, so r[1] = 1 and r[4] = -1: the point (1, 0)
    // goes to (0, 1).
    r[0] = t * x * x + c;
    r[1] = t * x * y + s * z;
    r[2] = t * x * z - s * y;
    r[4] = t * x * y - s * z;
    r[5] = t * y * y + c;
    r[6] = t * y * z + s * x;
    r[8] = t * x * z + s * y;
    r[9] = t * y * z - s * x;
    r[10] = t * z * z + c;
    return r;
}

Matrix4 Matrix4::ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane) {
    Matrix4 o(0.0f);
    // Opposite planes must differ, or this divides by zero. With left 0 and right 200, o[0] = 0.01
    // and o[12] = -1, so x = 0 maps to -1 and x = 200 to 1.
    o[0] = 2.0f / (right - left);
    o[5] = 2.0f / (top - bottom);
    // Negative because the view looks along -z: near 1 and far 3 give o[10] = -1 and o[14] = -2,
    // so z = -1 maps to -1 and z = -3 to 1.
    o[10] = -2.0f / (farPlane - nearPlane);
    o[12] = -(right + left) / (right - left);
    o[13] = -(top + bottom) / (top - bottom);
    o[14] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    o[15] = 1.0f;
    return o;
}

Matrix4& Matrix4::translate(float x, float y, float z) {
    *this = multiply(*this, translation(x, y, z));
    return *this;
}

Matrix4& Matrix4::rotate(float angle, float axisX, float axisY, float axisZ) {
    *this = multiply(*this, rotation(angle, axisX, axisY, axisZ));
    return *this;
}
