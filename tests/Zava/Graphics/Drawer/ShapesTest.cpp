/*
 * Checks the geometry of the shapes without drawing: edges, vertex arrays, line lengths,
 * transforms and map positions are computed on the CPU and compared with worked values. Y grows
 * upwards, so top is greater than bottom. Setters store values, and the arrays follow only after
 * buildVertices or updateLengths is called. Display scale and map projection are shared by the
 * whole process, so tests that change them put them back.
 */
#include "Zava/Graphics/Drawer/BaseRect.h"
#include "Zava/Graphics/Drawer/BatchSymbol.h"
#include "Zava/Graphics/Drawer/Line.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Polyline.h"
#include "Zava/Graphics/Drawer/Rect.h"
#include "Zava/Graphics/Drawer/Symbol.h"
#include "Zava/Graphics/Drawer/Symbols/MapProjection.h"
#include "Zava/Graphics/Drawer/TriangleFan.h"
#include "framework/display/DisplayScale.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using Zava::Rect;

/// Restores the display scale a test changed.
class ScaledTest : public ::testing::Test {
protected:
    // Without the old instance the next getInstance starts afresh, so a ratio set in one test does
    // not reach the next.
    void TearDown() override { DisplayScale::destroyInstance(); }
    static void setRatio(double ratio) { DisplayScale::getInstance().setScaleFactor(ratio); }
};

TEST(BaseRectTest, SetRectTakesTheTopLeftCorner) {
    Rect rect;
    // Right is 10 + 20 = 30, and bottom is 50 - 30 = 20 because the height is measured downwards
    // from the top.
    rect.setRect(10, 50, 20, 30);
    EXPECT_EQ(rect.getLeft(), 10);
    EXPECT_EQ(rect.getRight(), 30);
    EXPECT_EQ(rect.getBottom(), 20);
    EXPECT_EQ(rect.getTop(), 50);
    EXPECT_EQ(rect.getWidth(), 20);
    EXPECT_EQ(rect.getHeight(), 30);
}

TEST(BaseRectTest, ConstructorsAgreeOnTheEdges) {
    // Bounds and the constructor take left, right, bottom, top; fromCorners takes left, top,
    // right, bottom; fromRect takes left, top, width, height.
    const Bounds expected{10, 30, 20, 50};
    EXPECT_EQ(Rect(10, 30, 20, 50).getBounds(), expected);
    EXPECT_EQ(Rect::fromCorners(10, 50, 30, 20).getBounds(), expected);
    EXPECT_EQ(Rect::fromRect(10, 50, 20, 30).getBounds(), expected);
}

TEST(BaseRectTest, ContainsIncludesEdgesAndOffsetWhileTheSizeIgnoresTheOffset) {
    Rect rect(0, 10, 0, 20);
    rect.setOffset(5, -5);
    EXPECT_EQ(rect.getBounds(), (Bounds{5, 15, -5, 15}));
    EXPECT_EQ(rect.getWidth(), 10);
    EXPECT_EQ(rect.getHeight(), 20);
    struct Case {
        double x, y;
        bool inside;
    };
    // Points on the shifted edges count as inside, and each of the four sides is also tried 0.01
    // beyond its edge.
    for (const Case c : {Case{5, -5, true}, Case{15, 15, true}, Case{10, 0, true}, Case{4.99, 0, false},
                         Case{15.01, 0, false}, Case{10, 15.01, false}, Case{10, -5.01, false}}) {
        EXPECT_EQ(rect.contains(c.x, c.y), c.inside) << c.x << "," << c.y;
    }
}

TEST(BaseRectTest, GeometrySettersInvalidateTheVertices) {
    Rect rect(0, 1, 0, 1);
    rect.buildVertices();
    EXPECT_TRUE(rect.areVerticesValid());
    rect.setRect(0, 0, 1, 1);
    EXPECT_FALSE(rect.areVerticesValid());
}

TEST(ShapeTest, ZeroOffsetStillSetsTheTransform) {
    Zava::Line line(0, 0, 1, 1);
    EXPECT_FALSE(line.hasTransformSet());
    // The flag records that an offset was given, not that it moves the shape.
    line.setOffset(0, 0);
    EXPECT_TRUE(line.hasTransformSet());
}

TEST(ShapeTest, RectVerticesAndClosedOutline) {
    Rect rect(1, 3, 2, 4);
    rect.setOutlineAndFill(false, false);
    // The arrays are built even with both parts switched off. Corners run counterclockwise from
    // the lower left, and the outline ends on the first one again.
    rect.buildVertices();
    EXPECT_EQ(rect.vertices, (std::vector<float>{1, 2, 3, 2, 3, 4, 1, 4}));
    EXPECT_EQ(rect.getOutline(), (std::vector<float>{1, 2, 3, 2, 3, 4, 1, 4, 1, 2}));
}

TEST(ShapeTest, TriangleFanRebuildsItsOutlineOnlyAfterNewVertices) {
    Zava::TriangleFan fan;
    fan.setVertices({0, 0, 4, 0, 4, 4});
    fan.buildVertices();
    EXPECT_EQ(fan.getOutline(), (std::vector<float>{0, 0, 4, 0, 4, 4, 0, 0}));
    fan.setVertices({1, 1, 2, 2, 3, 1});
    fan.buildVertices();
    EXPECT_EQ(fan.getOutline(), (std::vector<float>{1, 1, 2, 2, 3, 1, 1, 1}));
    // An empty list does not clear the outline, so after this the outline no longer matches the
    // vertices.
    fan.setVertices({});
    fan.buildVertices();
    EXPECT_EQ(fan.getOutline(), (std::vector<float>{1, 1, 2, 2, 3, 1, 1, 1}));  // kept
}

TEST(ShapeTest, LineVerticesFollowTheEndPoints) {
    Zava::Line line;
    line.storeFourCoordinates(1, 2, 3, 4);
    line.buildVertices();
    EXPECT_EQ(line.vertices, (std::vector<float>{1, 2, 3, 4}));
}

TEST_F(ScaledTest, PolylineLengthsAreCumulative) {
    Zava::Polyline line;
    // The steps are 5 (a 3-4-5 triangle), 6 and 0. The repeated last point keeps its own entry, so
    // there is one length for each point.
    line.vertices = {0, 0, 3, 4, 3, 10, 3, 10};
    line.updateLengths();
    EXPECT_EQ(line.getLengths(), (std::vector<float>{0, 5, 11, 11}));
    EXPECT_FLOAT_EQ(line.getTotalLength(), 11);
    line.vertices = {7, 7};
    line.updateLengths();
    EXPECT_EQ(line.getLengths(), (std::vector<float>{0}));
}

TEST_F(ScaledTest, DashLengthFollowsDisplayScaleAndZoom) {
    Zava::FixedMapProjection projection;
    projection.setZoom(6.5);
    Zava::setMapProjection(&projection);
    setRatio(0.5);
    Zava::Polyline line;
    EXPECT_FLOAT_EQ(Zava::Polyline::dashScale, 4.0f);
    EXPECT_FLOAT_EQ(line.segmentLength(), 4.0f);
    line.setDashed(true, true);
    // The second flag ties the dash to the map zoom: 4 * 6.5 / 13 = 2.
    EXPECT_FLOAT_EQ(line.segmentLength(), 4.0f * 6.5f / 13.0f);
    // The projection is a local object, so the global pointer must be cleared before it goes out
    // of scope.
    Zava::setMapProjection(nullptr);
}

TEST_F(ScaledTest, TexturedRectLayoutAroundItsAnchor) {
    Zava::Symbol symbol;
    symbol.setCentred(true);
    symbol.setTexture(7, 20, 10, false);
    symbol.setAnchor(100, 100);
    symbol.setScale(2.0);
    // At scale 2 the 20 x 10 texture takes 40 x 20, half of it on each side of the anchor: 100 -
    // 20 = 80 and 100 + 20 = 120 across, 90 and 110 in height.
    EXPECT_EQ(symbol.getBounds(), (Bounds{80, 120, 90, 110}));
    symbol.setCentred(false);
    EXPECT_EQ(symbol.getBounds(), (Bounds{80, 120, 90, 110}));  // laid out again only by the next placement
    // Setting the same scale again is enough to lay the symbol out. Not centred, the anchor is the
    // top left corner, so it spans 100 to 140 and 80 to 100.
    symbol.setScale(2.0);
    EXPECT_EQ(symbol.getBounds(), (Bounds{100, 140, 80, 100}));
}

TEST_F(ScaledTest, TexturedRectWithoutTextureKeepsItsEdgesButStoresTheAnchor) {
    Zava::Symbol symbol;
    symbol.setAnchor(50, 60);
    EXPECT_EQ(symbol.getBounds(), Bounds{});
    symbol.setTexture(3, 10, 10, false);
    // The anchor stored earlier is used now: left 50 and top 60, with 10 taken off downwards for
    // the bottom.
    EXPECT_EQ(symbol.getBounds(), (Bounds{50, 60, 50, 60}));
}

TEST_F(ScaledTest, DpiScaledSizesAreDividedByTheRatioAndTruncated) {
    struct Case {
        double ratio;
        int size;
        int expected;
    };
    // 10 / 0.5 = 20, and 10 / 1.5 = 6.67 is cut to 6 and not rounded to 7.
    for (const Case c : {Case{0.5, 10, 20}, Case{1.5, 10, 6}, Case{1.0, 10, 10}}) {
        setRatio(c.ratio);
        Zava::Symbol symbol;
        symbol.setTexture(1, static_cast<float>(c.size), static_cast<float>(c.size), true);
        EXPECT_EQ(symbol.getPixelWidth(), c.expected) << c.ratio;
        EXPECT_EQ(symbol.getPixelHeight(), c.expected) << c.ratio;
    }
}

TEST(SymbolTransformTest, RotationTurnsClockwiseAboutTheCentreAndKeepsTheBounds) {
    Zava::Symbol symbol;
    symbol.setCentred(true);
    symbol.setTexture(1, 20, 10, false);
    symbol.setAnchor(50, 50);
    symbol.setRotation(90);
    const Matrix4 m = symbol.transformOf(Matrix4());
    // The point right of the centre turns to below it.
    const float x = 60, y = 50;
    // The matrix is stored by columns, with the translation in elements 12 and 13. The tolerance
    // covers the cosine of 90 degrees, which is not exactly zero in floating point.
    EXPECT_NEAR(m[0] * x + m[4] * y + m[12], 50, 1e-4);
    EXPECT_NEAR(m[1] * x + m[5] * y + m[13], 40, 1e-4);
    // Bounds and contains work on the unturned box of 20 x 10. So (50, 59) is outside, although
    // the turned symbol reaches from y = 40 to 60.
    EXPECT_EQ(symbol.getBounds(), (Bounds{40, 60, 45, 55}));
    EXPECT_TRUE(symbol.contains(60, 55));
    EXPECT_FALSE(symbol.contains(50, 59));
}

TEST(SymbolTransformTest, OffsetIsAppliedInTheRotatedFrame) {
    Zava::Symbol symbol;
    symbol.setCentred(true);
    symbol.setTexture(1, 10, 10, false);
    // With the centre at the origin the rotation adds no translation, so elements 12 and 13 hold
    // the turned offset alone.
    symbol.setAnchor(0, 0);
    symbol.setRotation(90);
    symbol.setOffset(0, 10);
    const Matrix4 m = symbol.transformOf(Matrix4());
    // Up by 10 in the symbol's frame is right by 10 on screen after a quarter turn clockwise.
    EXPECT_NEAR(m[12], 10, 1e-4);
    EXPECT_NEAR(m[13], 0, 1e-4);
}

TEST(SymbolTransformTest, ZeroRotationAndOffsetGiveTheUnchangedMatrix) {
    Zava::Symbol symbol;
    symbol.setOffset(0, 0);
    EXPECT_TRUE(symbol.hasTransformSet());
    // Compared without a tolerance: a zero rotation and offset must leave no rounding behind.
    EXPECT_EQ(symbol.transformOf(Matrix4()), Matrix4());
}

TEST(BatchSymbolTest, AddingWithoutTextureLogsEveryCallAndAddsNothing) {
    kivtest::CapturingLogWriter log;
    Zava::BatchSymbol batch;
    batch.AddSymbol(1, 2);
    // The two positions give one error each, which makes three with the single call above.
    batch.SetSymbols({{3, 4}, {5, 6}});
    EXPECT_TRUE(batch.getVertices().empty());
    int errors = 0;
    for (const auto& line : log.lines()) {
        errors += line.text.find("ERROR BatchSymbol::AddSymbol() - Set texture first!") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(errors, 3);
}

TEST_F(ScaledTest, MillimetresToWholePixels) {
    EXPECT_EQ(mmToPx(10), DisplayScale::getInstance().mmToPixels(10));
    // Both values are converted on their own, in the order given.
    EXPECT_EQ(mmToPxPair(4.43, 10), std::make_pair(mmToPx(4.43), mmToPx(10)));
}

TEST(MapProjectionTest, FixedProjectionWrapsLongitudesAroundItsCentre) {
    // Latitude 10, longitude 170 lies at screen point (100, 50), with 0.5 degrees to a pixel.
    // Longitude -179 is the same as 181, so it is 11 degrees east of the centre, or 22 pixels; one
    // degree north is 2 pixels up.
    Zava::FixedMapProjection projection(10, 170, 100, 50, 0.5);
    double x = 0, y = 0;
    projection.latLonToScreen(11, -179, x, y);
    EXPECT_DOUBLE_EQ(x, 100 + 11 / 0.5);
    EXPECT_DOUBLE_EQ(y, 52);
    // A full turn is taken off or added: 350 - 360 = -10 and -190 + 360 = 170. The upper end, 180,
    // stays as it is and does not become -180.
    EXPECT_DOUBLE_EQ(Zava::wrapLongitude(350), -10);
    EXPECT_DOUBLE_EQ(Zava::wrapLongitude(-190), 170);
    EXPECT_DOUBLE_EQ(Zava::wrapLongitude(180), 180);
}

}  // namespace
