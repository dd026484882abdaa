#include "Zava/Map/MapManager.h"
#include "screens/map/MapWindow.h"
#include "tests/screens/map/WindowManagerFixture.h"

#include <gtest/gtest.h>

namespace {

/// The program's map has no screen service: its view learns the map window's size only
/// from the window's layout. Without it the view kept its initial size and no scale, so
/// every position converted to the screen lay nowhere and no weather tile was drawn.
class MapWindowSizeTest : public kivtest::WindowManagerFixture {
protected:
    MapWindowSizeTest() : WindowManagerFixture(1280, 800) {}
};

TEST_F(MapWindowSizeTest, AMapWithoutAScreenTakesTheMapWindowSizeFromTheLayout) {
    makeWindowManager(1280, 800);
    drawFrame(*manager);
    const Gui::MapWindow& window = manager->getMapWindow();
    ASSERT_GT(window.width(), 0);
    EXPECT_EQ(MapManager::getScreenWidth(), window.width());
    EXPECT_EQ(MapManager::getScreenHeight(), window.height());
    EXPECT_GT(MapManager::getDegreesPerPixel(), 0.0);

    double x = 0.0;
    double y = 0.0;
    MapManager::latLonToScreen(MapManager::getCenterRef().latitude, MapManager::getCenterRef().longitude, x, y);
    EXPECT_NEAR(x, window.width() / 2.0, 1.0);
    EXPECT_NEAR(y, window.height() / 2.0, 1.0);
}

}  // namespace
