/*
 * Tests the 4 x 4 float matrix used for drawing: construction, products, translation, rotation and
 * the orthographic projection. Elements are stored column by column, so the expected arrays read
 * as four columns in a row. One helper compares all sixteen elements within 1e-5, and the other
 * sends a point through a matrix, which shows the order in which combined transforms act.
 */
#include "Zava/Graphics/Drawer/Matrix4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

void expectMatrix(const Matrix4& actual, const std::array<float, 16>& expected) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual[i], expected[static_cast<std::size_t>(i)], 1e-5f) << "index " << i;
    }
}

// (x, y, z, 1) through m.
std::array<float, 4> apply(const Matrix4& m, float x, float y, float z) {
    const float v[4] = {x, y, z, 1.0f};
    std::array<float, 4> out{};
    for (int r = 0; r < 4; ++r) {
        for (int k = 0; k < 4; ++k) {
            // Element 4 * k + r is column k, row r, so indices 12 to 14 hold the translation.
            // There is no division by w.
            out[static_cast<std::size_t>(r)] += m[4 * k + r] * v[k];
        }
    }
    return out;
}

TEST(Matrix4Test, DefaultIsIdentityAndScalarFillsTheDiagonal) {
    expectMatrix(Matrix4(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    expectMatrix(Matrix4(2.5f), {2.5f, 0, 0, 0, 0, 2.5f, 0, 0, 0, 0, 2.5f, 0, 0, 0, 0, 2.5f});
}

TEST(Matrix4Test, MultiplyIsTheOrdinaryColumnMajorProduct) {
    Matrix4 a(0.0f);
    Matrix4 b(0.0f);
    for (int i = 0; i < 16; ++i) {
        a[i] = static_cast<float>(i + 1);   // column-major 1..16
        b[i] = static_cast<float>(16 - i);  // column-major 16..1
    }
    // Hand-computed: C[row r, col c] = sum_k A[r,k] * B[k,c].
    expectMatrix(Matrix4::multiply(a, b), {386, 444, 502, 560, 274, 316, 358, 400, 162, 188, 214, 240, 50, 60, 70, 80});
}

TEST(Matrix4Test, ProductAppliesTheRightFactorFirst) {
    Matrix4 scale(2.0f);
    // The scalar constructor also puts 2 in the w position. Left there, the second product below
    // would give 1 * 2 + 1 * 2 = 4 instead of 3.
    scale[15] = 1.0f;
    const Matrix4 move = Matrix4::translation(1.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(apply(Matrix4::multiply(scale, move), 1, 0, 0)[0], 4.0f);  // (1 + 1) * 2
    EXPECT_FLOAT_EQ(apply(Matrix4::multiply(move, scale), 1, 0, 0)[0], 3.0f);  // 1 * 2 + 1
}

TEST(Matrix4Test, TranslationSitsInTheLastColumn) {
    expectMatrix(Matrix4::translation(3, -4, 5), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, -4, 5, 1});
    Matrix4 m;
    // The calls chain on the same matrix and add up: (1 + 1, 2 + 1, 3 + 1).
    m.translate(1, 2, 3).translate(1, 1, 1);
    expectMatrix(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 3, 4, 1});
}

TEST(Matrix4Test, PositiveRotationAboutZTurnsXTowardsY) {
    // The axis has length 5, so the result is a pure rotation only if the axis is normalized
    // first.
    const Matrix4 r = Matrix4::rotation(static_cast<float>(std::numbers::pi / 2), 0, 0, 5);
    expectMatrix(r, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    const auto p = apply(r, 1, 0, 0);
    EXPECT_NEAR(p[0], 0.0f, 1e-6f);
    EXPECT_NEAR(p[1], 1.0f, 1e-6f);
}

TEST(Matrix4Test, RotationAboutADiagonalAxisCyclesTheAxes) {
    // 120 degrees about (1, 1, 1) maps x to y, y to z, z to x.
    const Matrix4 r = Matrix4::rotation(static_cast<float>(2 * std::numbers::pi / 3), 1, 1, 1);
    const auto p = apply(r, 1, 0, 0);
    EXPECT_NEAR(p[0], 0.0f, 1e-5f);
    EXPECT_NEAR(p[1], 1.0f, 1e-5f);
    EXPECT_NEAR(p[2], 0.0f, 1e-5f);
}

// With the rotation applied on the left instead, the point would first move to (11, 0) and then
// turn to (0, 11).
TEST(Matrix4Test, RotateThenTranslateAppliesOnTheRight) {
    Matrix4 m = Matrix4::translation(10, 0, 0);
    m.rotate(static_cast<float>(std::numbers::pi / 2), 0, 0, 1);
    const auto p = apply(m, 1, 0, 0);  // rotated to (0, 1), then moved by 10
    EXPECT_NEAR(p[0], 10.0f, 1e-5f);
    EXPECT_NEAR(p[1], 1.0f, 1e-5f);
}

TEST(Matrix4Test, OrthoMapsTheBoxOntoClipSpace) {
    const Matrix4 o = Matrix4::ortho(0, 200, 0, 100, -1, 1);
    // The scales are 2 / 200 and 2 / 100, z gets -2 / (1 - -1) = -1, and the offsets of -1 move
    // the corner (0, 0) to (-1, -1).
    expectMatrix(o, {0.01f, 0, 0, 0, 0, 0.02f, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1});
    const auto corner = apply(o, 200, 100, 0);
    EXPECT_NEAR(corner[0], 1.0f, 1e-6f);
    EXPECT_NEAR(corner[1], 1.0f, 1e-6f);
    const Matrix4 centred = Matrix4::ortho(-10, 10, -5, 5, 2, 6);
    // Here z gets -2 / (6 - 2) = -0.5 and the offset -(6 + 2) / (6 - 2) = -2, so z = -2 maps to -1
    // and z = -6 to 1.
    expectMatrix(centred, {0.1f, 0, 0, 0, 0, 0.2f, 0, 0, 0, 0, -0.5f, 0, 0, 0, -2, 1});
}

}  // namespace
