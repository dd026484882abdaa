/*
 * Checks how a two-finger pinch becomes a zoom level. Raw finger positions pass through
 * measured(), begin() keeps the starting distance and zoom, and zoomFor() turns the change in
 * distance into levels.
 */
#include "Zava/Zava_Main/PinchZoom.h"

#include <gtest/gtest.h>

namespace {

constexpr double kHeight = 1000;
constexpr double kPixelsPerInch = 254;  // 100 pixels to the centimetre

TouchGesture fingers(int phase, double x1, double y1, double x2, double y2) {
    TouchGesture gesture;
    gesture.phase = phase;
    gesture.x1 = x1;
    gesture.y1 = y1;
    gesture.x2 = x2;
    gesture.y2 = y2;
    return gesture;
}

TEST(PinchZoomTest, MeasuresWithYUpwards) {
    // With a height of 1000, y turns into 1000 - 100 = 900 and 1000 - 500 = 500. The fingers are
    // 300 and 400 pixels apart on the axes, hence the distance 500.
    const TouchGesture measured = PinchZoom::measured(fingers(0, 100, 100, 400, 500), kHeight);
    EXPECT_DOUBLE_EQ(900, measured.y1);
    EXPECT_DOUBLE_EQ(500, measured.y2);
    EXPECT_DOUBLE_EQ(250, measured.centreX);
    EXPECT_DOUBLE_EQ(700, measured.centreY);
    EXPECT_DOUBLE_EQ(500, measured.distance);
}

TEST(PinchZoomTest, OneCentimetreIsOneLevelAndOneInchIsTwoPointFiveFour) {
    // Each case starts at 300 pixels and zoom 5: 554 is 254 pixels more, or 2.54 cm, hence 7.54.
    const struct {
        double endDistance;
        double zoom;
    } cases[] = {{300, 5}, {400, 6}, {554, 7.54}, {200, 4}, {100, 3}};
    for (const auto& c : cases) {
        PinchZoom pinch;
        pinch.begin(PinchZoom::measured(fingers(1, 0, 500, 300, 500), kHeight), 5);
        const TouchGesture move = PinchZoom::measured(fingers(0, 0, 500, c.endDistance, 500), kHeight);
        EXPECT_NEAR(c.zoom, pinch.zoomFor(move, kPixelsPerInch), 1e-9) << c.endDistance;
    }
}

TEST(PinchZoomTest, EndingClearsTheStartDistanceButKeepsTheZoom) {
    PinchZoom pinch;
    pinch.begin(PinchZoom::measured(fingers(1, 0, 0, 300, 400), kHeight), 7);
    EXPECT_DOUBLE_EQ(500, pinch.startDistance());
    pinch.end();
    EXPECT_DOUBLE_EQ(0, pinch.startDistance());
    EXPECT_DOUBLE_EQ(7, pinch.startZoom());
}

TEST(PinchZoomTest, AMoveWithoutABeginningCountsFromZero) {
    const PinchZoom pinch;
    // Without begin() the start distance and zoom are both zero, so 100 pixels give one level.
    EXPECT_DOUBLE_EQ(1, pinch.zoomFor(PinchZoom::measured(fingers(0, 0, 0, 100, 0), kHeight), kPixelsPerInch));
}

TEST(PinchZoomTest, ADisplayWithoutDensityKeepsTheZoom) {
    PinchZoom pinch;
    pinch.begin(PinchZoom::measured(fingers(1, 0, 0, 100, 0), kHeight), 4);
    const TouchGesture move = PinchZoom::measured(fingers(0, 0, 0, 300, 0), kHeight);
    // No density means no centimetres to convert to, so the starting zoom comes back.
    EXPECT_DOUBLE_EQ(4, pinch.zoomFor(move, 0));
}

}  // namespace
