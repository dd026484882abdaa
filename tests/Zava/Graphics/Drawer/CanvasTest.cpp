/*
 * Checks the software canvas by drawing shapes and comparing single pixels or whole pixel buffers,
 * with no OpenGL involved. Edges are softened by coverage, which scales the alpha and leaves the
 * colour alone on a transparent background. Many expected values follow from the distance between
 * a pixel and the shape's edge, turned into 0 to 255 with the fraction dropped. Where nothing may
 * be drawn, the buffer is compared with that of a fresh canvas.
 */
#include "Zava/Graphics/Drawer/Canvas.h"

#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

namespace {

const Color WHITE{1, 1, 1, 1};
const Color RED{1, 0, 0, 1};
const Color TRANSPARENT{0, 0, 0, 0};

struct ExpectedPixel {
    int x;
    int y;
    std::array<int, 4> rgba;
};

// The tolerance applies to each channel; the default of 0 demands exact bytes.
void expectPixels(const Canvas& canvas, const std::vector<ExpectedPixel>& expected, int tolerance = 0) {
    for (const ExpectedPixel& e : expected) {
        const std::uint8_t* p = canvas.pixel(e.x, e.y);
        for (int k = 0; k < 4; ++k) {
            EXPECT_LE(std::abs(p[k] - e.rgba[static_cast<std::size_t>(k)]), tolerance)
                << "pixel (" << e.x << ", " << e.y << ") channel " << k << " is " << int(p[k]);
        }
    }
}

TEST(CanvasTest, TransparentBackgroundLeavesEveryByteZero) {
    const Canvas canvas(5, 3, TRANSPARENT);
    for (std::uint8_t byte : canvas.getPixels()) {
        ASSERT_EQ(byte, 0);
    }
    EXPECT_EQ(canvas.getPixels().size(), 5u * 3u * 4u);
}

TEST(CanvasTest, RectangleCoversPixelCentresInsideAndRampsOnePixelOutside) {
    Canvas full(10, 10, TRANSPARENT);
    full.fillRect(0, 0, 9, 9, WHITE);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            ASSERT_EQ(full.pixel(x, y)[3], 255) << x << "," << y;
        }
    }
    Canvas part(10, 10, TRANSPARENT);
    // The left edge at 2.5 leaves pixel 2 half a pixel outside: 0.5 * 255 = 127.5, stored as 127.
    // Pixel 6 is a whole pixel beyond the right edge and gets nothing.
    part.fillRect(2.5f, 2, 5, 5, RED);
    expectPixels(part, {{3, 3, {255, 0, 0, 255}},
                        {2, 3, {255, 0, 0, 127}},  // half a pixel outside: half coverage
                        {1, 3, {0, 0, 0, 0}},
                        {5, 5, {255, 0, 0, 255}},
                        {6, 3, {0, 0, 0, 0}},
                        {3, 6, {0, 0, 0, 0}}});
}

TEST(CanvasTest, CircleRampsInsideTheRadius) {
    Canvas small(10, 10, TRANSPARENT);
    // Coverage is the radius minus the distance, held between 0 and 1. With radius 1 the centre is
    // full and its direct neighbours, at distance 1, are already empty.
    small.fillCircle(5, 5, 1, WHITE);
    expectPixels(small, {{5, 5, {255, 255, 255, 255}}, {4, 5, {0, 0, 0, 0}}, {6, 5, {0, 0, 0, 0}}, {5, 6, {0, 0, 0, 0}}});

    Canvas large(10, 10, TRANSPARENT);
    large.fillCircle(5, 5, 3, WHITE);
    expectPixels(large, {{7, 5, {255, 255, 255, 255}},
                         {5, 8, {0, 0, 0, 0}},
                         {7, 7, {255, 255, 255, 43}},  // distance 2.83: coverage 0.17
                         {2, 5, {0, 0, 0, 0}}});
}

TEST(CanvasTest, HalfAlphaOverTransparentKeepsTheColourOverOpaqueMixes) {
    Canvas canvas(4, 1, TRANSPARENT);
    canvas.fillRect(2, 0, 3, 0, WHITE);
    // Over the empty pixels the red stays at 255 and only the alpha halves. Over opaque white the
    // green and blue fall to 127 while the alpha stays full.
    canvas.fillRect(0, 0, 3, 0, Color{1, 0, 0, 0.5f});
    expectPixels(canvas, {{0, 0, {255, 0, 0, 127}}, {2, 0, {255, 127, 127, 255}}});
}

TEST(CanvasTest, TriangleFillsInsideWithRampedEdges) {
    Canvas canvas(10, 10, TRANSPARENT);
    // The slanted side is x + y = 8. Pixel (5, 4) lies 1 / 1.414 = 0.71 beyond it, which leaves
    // 0.29 * 255, about 74.
    canvas.fillTriangle(0, 0, 8, 0, 0, 8, WHITE);
    expectPixels(canvas,
                 {{0, 0, {255, 255, 255, 255}},
                  {1, 1, {255, 255, 255, 255}},
                  {4, 4, {255, 255, 255, 255}},  // on the hypotenuse
                  {5, 4, {255, 255, 255, 74}},   // 0.71 pixels beyond it
                  {5, 5, {0, 0, 0, 0}},
                  {9, 0, {0, 0, 0, 0}}},
                 1);
}

TEST(CanvasTest, DegenerateTriangleWarnsAboutTheSide) {
    kivtest::CapturingLogWriter log;
    Canvas canvas(10, 10, TRANSPARENT);
    // All three corners lie on one line, so the third is on neither side of the edge through the
    // other two.
    canvas.fillTriangle(0, 0, 4, 0, 8, 0, WHITE);
    EXPECT_TRUE(log.contains("Canvas halfplane - can not determine side."));
}

TEST(CanvasTest, PolygonIgnoresZeroLengthEdgesAndNeedsThreePoints) {
    CanvasPointList square;
    for (auto [x, y] : {std::pair{2.0f, 2.0f}, {6.0f, 2.0f}, {6.0f, 6.0f}, {2.0f, 6.0f}}) {
        square.addPoint(x, y, 1, 0);
    }
    CanvasPointList repeated;
    // The point (6, 2) appears twice and makes an edge without length or direction, which must not
    // change the filled area.
    for (auto [x, y] : {std::pair{2.0f, 2.0f}, {6.0f, 2.0f}, {6.0f, 2.0f}, {6.0f, 6.0f}, {2.0f, 6.0f}}) {
        repeated.addPoint(x, y, 1, 0);
    }
    Canvas a(10, 10, TRANSPARENT);
    Canvas b(10, 10, TRANSPARENT);
    a.fillPolygon(square, WHITE);
    b.fillPolygon(repeated, WHITE);
    EXPECT_EQ(a.getPixels(), b.getPixels());
    expectPixels(a, {{4, 4, {255, 255, 255, 255}}, {6, 6, {255, 255, 255, 255}}, {7, 4, {0, 0, 0, 0}}});

    CanvasPointList two;
    two.addPoint(0, 0, 1, 0);
    two.addPoint(9, 9, 1, 0);
    Canvas c(10, 10, TRANSPARENT);
    c.fillPolygon(two, WHITE);
    EXPECT_EQ(c.getPixels(), Canvas(10, 10, TRANSPARENT).getPixels());
}

TEST(CanvasTest, ThickStrokeWithAndWithoutRoundCap) {
    struct Case {
        std::int32_t startCap;
        std::vector<ExpectedPixel> expected;
    };
    // The line runs along row 5 from x = 1 with thickness 3, so row 6 is covered and row 7 is not.
    // Pixel (0, 5) lies before the start and is reached only with the round cap.
    const std::vector<Case> cases = {
        {0, {{4, 5, {255, 255, 255, 255}}, {4, 6, {255, 255, 255, 255}}, {4, 7, {0, 0, 0, 0}}, {0, 5, {0, 0, 0, 0}}}},
        {Canvas::ROUND_CAP, {{4, 5, {255, 255, 255, 255}}, {0, 5, {255, 255, 255, 255}}}},
    };
    for (const Case& c : cases) {
        CanvasPointList line;
        line.addPoint(1, 5, 3, c.startCap);
        line.addPoint(8, 5, 3, 0);
        Canvas canvas(10, 10, TRANSPARENT);
        canvas.strokePolyline(line, false, WHITE);
        SCOPED_TRACE(c.startCap);
        expectPixels(canvas, c.expected);
    }
}

TEST(CanvasTest, ClosedStrokeDrawsTheReturningSegment) {
    CanvasPointList corner;
    corner.addPoint(1, 1, 1, 0);
    corner.addPoint(8, 1, 1, 0);
    corner.addPoint(8, 8, 1, 0);
    Canvas open(10, 10, TRANSPARENT);
    open.strokePolyline(corner, false, WHITE);
    Canvas closed(10, 10, TRANSPARENT);
    closed.strokePolyline(corner, true, WHITE);
    EXPECT_EQ(open.pixel(4, 4)[3], 0);
    // The returning segment runs from (8, 8) to (1, 1) and so passes through (4, 4).
    EXPECT_EQ(closed.pixel(4, 4)[3], 255);  // on the diagonal back to the start

    CanvasPointList single;
    // A single point has no segment, so nothing is drawn even with a round cap and a closed line.
    single.addPoint(5, 5, 3, Canvas::ROUND_CAP);
    Canvas untouched(10, 10, TRANSPARENT);
    untouched.strokePolyline(single, true, WHITE);
    EXPECT_EQ(untouched.getPixels(), Canvas(10, 10, TRANSPARENT).getPixels());
}

TEST(CanvasTest, ShapesOutsideTheCanvasAreClipped) {
    Canvas canvas(8, 8, TRANSPARENT);
    canvas.fillCircle(-50, -50, 10, WHITE);
    canvas.fillTriangle(100, 100, 200, 100, 100, 200, WHITE);
    EXPECT_EQ(canvas.getPixels(), Canvas(8, 8, TRANSPARENT).getPixels());
    // The far corner lies about 1e9 pixels out, so the area has to be cut to the canvas before
    // pixels are visited, or the loop would practically never end.
    canvas.fillRect(-5, -5, 1e9f, 1e9f, WHITE);
    expectPixels(canvas, {{0, 0, {255, 255, 255, 255}}, {7, 7, {255, 255, 255, 255}}});
}

}  // namespace
