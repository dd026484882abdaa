/*
 * Checks the step that sets how finely routes are cut: pixels per step times degrees per pixel
 * times the inverse scale, with four steps as the longest piece. The values are static, so the
 * fixture resets them before and after each test.
 */
#include "Zava/Map/Route/RouteStepParameters.h"

#include <gtest/gtest.h>

namespace {

class RouteStepParametersTest : public ::testing::Test {
protected:
    void SetUp() override { RouteStepParameters::reset(); }
    void TearDown() override { RouteStepParameters::reset(); }
};

TEST_F(RouteStepParametersTest, StartValuesGiveAStepOfAQuarterDegree) {
    EXPECT_EQ(RouteStepParameters::getStepPixels(), 22);
    EXPECT_DOUBLE_EQ(RouteStepParameters::getInverseScale(), 1.0);
    EXPECT_DOUBLE_EQ(RouteStepParameters::getStepDegrees(), 0.275);
    EXPECT_DOUBLE_EQ(RouteStepParameters::getMaxSegmentDegrees(), 1.1);
}

TEST_F(RouteStepParametersTest, StepPixelsAreATenthOfTheDensityMadeEven) {
    struct Case {
        double pixelsPerInch;
        int stepPixels;
    };
    // The tenth is cut down to an even whole number, with 2 as the least: 145.9 gives 14, 96 gives
    // 9.6 and so 8, 19 gives 1.9 and is lifted to 2.
    for (const Case c : {Case{96.0, 8}, Case{128.0, 12}, Case{145.9, 14}, Case{220.0, 22}, Case{19.0, 2},
                         Case{0.0, 2}}) {
        RouteStepParameters::setRouteStepPixels(c.pixelsPerInch);
        EXPECT_EQ(RouteStepParameters::getStepPixels(), c.stepPixels) << c.pixelsPerInch;
        EXPECT_DOUBLE_EQ(RouteStepParameters::getStepDegrees(), c.stepPixels * 0.0125) << c.pixelsPerInch;
    }
}

TEST_F(RouteStepParametersTest, EverySetterRecomputesTheStep) {
    RouteStepParameters::setRouteStepPixels(100.0);
    RouteStepParameters::setRouteScaleRatio(2.0);
    RouteStepParameters::setRouteDegreesPerPixel(0.5);
    // 100 pixels per inch make a step of 10 pixels and a ratio of 2 an inverse scale of 0.5, so
    // the step is 2.5 degrees.
    EXPECT_DOUBLE_EQ(RouteStepParameters::getStepDegrees(), 10 * 0.5 * 0.5);
}

TEST_F(RouteStepParametersTest, NoDegreesPerPixelOrScaleKeepsTheValuesBefore) {
    // Zero and negative values are ignored rather than stored; a ratio of 0 has no inverse.
    RouteStepParameters::setRouteDegreesPerPixel(0.0);
    RouteStepParameters::setRouteDegreesPerPixel(-1.0);
    RouteStepParameters::setRouteScaleRatio(0.0);
    EXPECT_DOUBLE_EQ(RouteStepParameters::getDegreesPerPixel(), 0.0125);
    EXPECT_DOUBLE_EQ(RouteStepParameters::getInverseScale(), 1.0);
    EXPECT_DOUBLE_EQ(RouteStepParameters::getStepDegrees(), 0.275);
}

}  // namespace
