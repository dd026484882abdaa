/*
 * Checks the conversion of millimetres to pixels by a shared scale object, which takes its density
 * from a display device or from a forced scale factor. The two are tied by 128 / pixels per inch,
 * and an HMI scale divides the pixel result further. The fixture destroys the instance after each
 * test, so no setting reaches the next one.
 */
#include "framework/display/DisplayScale.h"

#include "framework/display/DisplayDevice.h"

#include <gtest/gtest.h>

namespace {

// Sets the inherited density directly, so a test can choose it without a real display.
class FixedDisplay final : public DisplayDevice {
public:
    explicit FixedDisplay(double pixelsPerInch) { mPixelsPerInch = pixelsPerInch; }
};

class DisplayScaleTest : public testing::Test {
protected:
    void TearDown() override { DisplayScale::destroyInstance(); }
    // Bound anew for each test, and dangling once destroyInstance() has run.
    DisplayScale& scale = DisplayScale::getInstance();
};

TEST_F(DisplayScaleTest, WithoutDeviceOneMillimetreIsOnePixel) {
    EXPECT_EQ(scale.mmToPixels(10), 10);
    EXPECT_DOUBLE_EQ(scale.getScaleRatio(), 1.0);
    EXPECT_FALSE(scale.isHighDensity());
    EXPECT_EQ(&DisplayScale::getInstance(), &scale);
}

TEST_F(DisplayScaleTest, DenseDisplay) {
    const FixedDisplay display(254);
    scale.setDisplayDevice(&display);
    // 254 pixels per inch / 25.4 mm = 10 pixels per mm. The scale factor is 128 / 254 = 0.50394,
    // and 4.43 mm make 44.3, rounded to 44 pixels.
    EXPECT_DOUBLE_EQ(scale.getPixelsPerMm(), 10.0);
    EXPECT_NEAR(scale.getScaleFactor(), 0.50394, 1e-5);
    EXPECT_EQ(scale.mmToPixels(4.43), 44);
    EXPECT_TRUE(scale.isHighDensity());

    scale.setHmiScale(2.0);
    // 10 mm x 10 pixels / HMI scale 2 = 50.
    EXPECT_EQ(scale.mmToPixels(10), 50);
    EXPECT_NEAR(scale.getScaleRatio(), 2.0 * 128 / 254, 1e-12);

    // Forgetting the device keeps the density it gave.
    scale.setDisplayDevice(nullptr);
    EXPECT_FALSE(scale.isHighDensity());
    EXPECT_DOUBLE_EQ(scale.getPixelsPerMm(), 10.0);
}

TEST_F(DisplayScaleTest, HighDensityStartsAbove200) {
    const FixedDisplay exactly(200);
    scale.setDisplayDevice(&exactly);
    EXPECT_FALSE(scale.isHighDensity());
    const FixedDisplay above(200.5);
    scale.setDisplayDevice(&above);
    EXPECT_TRUE(scale.isHighDensity());
}

TEST_F(DisplayScaleTest, ForcedScaleSetsTheDensityItStandsFor) {
    scale.setScaleFactor(1.0);
    // The density follows from the factor: 128 / 1.0 / 25.4 = 5.03937, so 10 mm make 50.39 and
    // round to 50.
    EXPECT_NEAR(scale.getPixelsPerMm(), 5.03937, 1e-5);
    EXPECT_EQ(scale.mmToPixels(10), 50);
    scale.setScaleFactor(1.4);
    EXPECT_DOUBLE_EQ(scale.getScaleFactor(), 1.4);
    EXPECT_NEAR(scale.getPixelsPerMm(), 128 / 1.4 / 25.4, 1e-12);
}

TEST_F(DisplayScaleTest, RoundsHalvesAwayFromZero) {
    // Without a device a millimetre is a pixel, so these values show the rounding alone.
    const struct {
        double millimetres;
        int pixels;
    } cases[] = {{2.5, 3}, {-2.5, -3}, {2.49, 2}, {0.49, 0}, {0.0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(scale.mmToPixels(c.millimetres), c.pixels) << c.millimetres;
    }
}

TEST_F(DisplayScaleTest, DestroyInstanceStartsOverFromDefaults) {
    scale.setScaleFactor(2.0);
    scale.setHmiScale(3.0);
    // The fixture's own reference is invalid from here on; only the newly fetched one may be used.
    DisplayScale::destroyInstance();
    DisplayScale& fresh = DisplayScale::getInstance();
    EXPECT_DOUBLE_EQ(fresh.getScaleFactor(), 1.0);
    EXPECT_DOUBLE_EQ(fresh.getPixelsPerMm(), 1.0);
    EXPECT_DOUBLE_EQ(fresh.getHmiScale(), 1.0);
}

}  // namespace
