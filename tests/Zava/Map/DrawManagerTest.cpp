/*
 * Checks how a zoom becomes miles per inch and miles across the screen, where the physical display
 * size is read from, and which products report their flag. The display values are shared static
 * state that refreshDisplaySize fills from the current device, so a test that swaps the device
 * refreshes before it reads them.
 */
#include "Zava/Map/DrawManager.h"
#include "Zava/Map/ProductFlags.h"
#include "framework/display/DisplayScale.h"
#include "framework/exceptions/LoggedException.h"
#include "tests/support/FakeDisplayDevice.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class DrawManagerTest : public kivtest::GuiTest {};

TEST_F(DrawManagerTest, ScaleOfEveryLevelAndBetweenThem) {
    struct Case {
        double zoom;
        double milesPerInch;
    };
    // Between two levels the scale is interpolated linearly: 11.9 gives 17.5 - 0.9 * 7.5 = 10.75.
    for (const Case c : {Case{0, 1000}, Case{1, 700}, Case{2, 500}, Case{3, 300}, Case{4, 200}, Case{5, 150},
                         Case{6, 100}, Case{7, 75}, Case{8, 50}, Case{9, 37.5}, Case{10, 25}, Case{11, 17.5},
                         Case{12, 10}, Case{6.5, 87.5}, Case{8.5, 43.75}, Case{11.9, 10.75}, Case{0.25, 925}}) {
        EXPECT_NEAR(DrawManager::getMilesPerInchOnEquator(c.zoom), c.milesPerInch, 1e-9) << c.zoom;
    }
    EXPECT_FALSE(log.contains("imposibru"));
    EXPECT_EQ(DrawManager::getZoomLevelCount(), 13.0);
}

TEST_F(DrawManagerTest, AZoomOutsideTheLevelsIsRefused) {
    // NaN is listed because every ordered comparison with it is false, so a plain test for too low
    // or too high would let it pass.
    for (const double zoom : {12.0001, -0.0001, -1.0, 13.0, std::numeric_limits<double>::quiet_NaN()}) {
        log.clear();
        // The same bad zoom is refused in two ways: this call logs and returns -1, while
        // getMilesPerScreenWidth throws.
        EXPECT_EQ(DrawManager::getMilesPerInchOnEquator(zoom), -1.0) << zoom;
        EXPECT_TRUE(log.contains("DrawManager::getMilesPerInchOnEquator imposibru.")) << zoom;
        try {
            DrawManager::getMilesPerScreenWidth(zoom);
            ADD_FAILURE() << "no exception for " << zoom;
        } catch (const LoggedException& error) {
            EXPECT_STREQ(error.what(), "DrawManager::getMilesPerScreenWidth: Invalid zoom parameter");
        }
    }
}

TEST_F(DrawManagerTest, MilesAcrossComeFromThePhysicalWidthOfTheApplicationsDisplay) {
    // 254 mm are 10 inches, and zoom 6 has 100 miles per inch, hence 1000 miles across.
    kivtest::FakeDisplayDevice tenInches(1000, 600, 254, 152, 100.0);
    delegate.setDisplayDevice(&tenInches);
    DrawManager::refreshDisplaySize();
    EXPECT_DOUBLE_EQ(DrawManager::getDisplayWidthInches(), 10.0);
    EXPECT_NEAR(DrawManager::getDisplayHeightInches(), 152.0 / 25.4, 1e-12);
    EXPECT_DOUBLE_EQ(DrawManager::getDisplayValue(), 100.0);
    EXPECT_DOUBLE_EQ(DrawManager::getMilesPerScreenWidth(6), 1000.0);
    EXPECT_NEAR(DrawManager::getMilesPerScreenWidth(6) / 60.0, 16.67, 0.005);  // degrees across
}

TEST_F(DrawManagerTest, WithoutApplicationTheDisplayScalesDeviceIsRead) {
    ApplicationDelegate::setInstance(nullptr);
    kivtest::FakeDisplayDevice other(800, 600, 508, 381, 40.0);
    DisplayScale::getInstance().setDisplayDevice(&other);
    DrawManager::refreshDisplaySize();
    EXPECT_DOUBLE_EQ(DrawManager::getDisplayWidthInches(), 20.0);
    EXPECT_DOUBLE_EQ(DrawManager::getDisplayValue(), 40.0);

    // This also detaches the shared DisplayScale from the local device before that goes out of
    // scope.
    DisplayScale::getInstance().setDisplayDevice(nullptr);
    DrawManager::refreshDisplaySize();  // nothing to read: the values stay
    EXPECT_DOUBLE_EQ(DrawManager::getDisplayWidthInches(), 20.0);
}

TEST_F(DrawManagerTest, ProductFlagsOfTheGriddedProductsOnly) {
    // Every flag is set first, so a false below comes from the choice of products and not from a
    // cleared flag.
    for (unsigned id = 0; id < 16; ++id) {
        ProductFlags::set(id, true);
    }
    for (unsigned id = 0; id < 16; ++id) {
        const bool gridded = id <= 3 || (id >= 6 && id <= 9) || id == 11;
        EXPECT_EQ(DrawManager::getProductFlag(id), gridded) << id;
    }
    ProductFlags::set(PRODUCT_RADAR, false);
    EXPECT_FALSE(DrawManager::getProductFlag(PRODUCT_RADAR));
    // The flag itself is still set; only DrawManager's answer leaves this product out.
    EXPECT_TRUE(ProductFlags::get(PRODUCT_SIGMETS));
    EXPECT_FALSE(DrawManager::getProductFlag(PRODUCT_SIGMETS));
}

}  // namespace
