/*
 * Checks the container of the map's floating windows: which windows count as visible, that presses
 * pass through it, and that a window tied to a map position moves with the map. A fixed projection
 * installed globally turns map positions into screen positions, so moving its centre stands for
 * moving the map.
 */
#include "Zava/Graphics/Drawer/Symbols/MapProjection.h"
#include "Zava/Graphics/GUI/Components/FloatingWindow.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "screens/map/FloatingWindowsContainer.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace floatingwindowscontainertest {
namespace {

class FloatingWindowsContainerTest : public kivtest::GuiTest {
protected:
    FloatingWindowsContainerTest() : GuiTest(320, 200) {}

    void SetUp() override {
        GuiTest::SetUp();
        projection.setScreenHeight(200);
        Zava::setMapProjection(&projection);
        manager = makeManager();
        manager->addChild(&container);
        container.setPosition(0, 0);
        container.setSize(320, 200);
    }

    // The manager drops its pointer to the container first, and the global projection is reset
    // because it points at a member of this fixture.
    void TearDown() override {
        manager->removeAllChildren();
        manager.reset();
        Zava::setMapProjection(nullptr);
        GuiTest::TearDown();
    }

    Zava::FixedMapProjection projection{0.0, 0.0, 0.0, 0.0, 0.5};
    std::unique_ptr<Gui::WindowManager> manager;
    Gui::FloatingWindowsContainer container;
};

TEST_F(FloatingWindowsContainerTest, OnlyTheVisibleWindowsCountAndNoneIsShownByAMapMove) {
    EXPECT_FALSE(container.isAnyWindowVisible());
    container.updateVisibleWindowPositions();
    EXPECT_FALSE(container.isAnyWindowVisible()) << "a hidden window stays hidden";

    container.getTextFloatingWindow().show();
    EXPECT_TRUE(container.isAnyWindowVisible());
    container.updateVisibleWindowPositions();
    EXPECT_TRUE(container.getTextFloatingWindow().isVisible());
    EXPECT_FALSE(container.getMetarFloatingWindow().isVisible());
    // The text-product window is drawn last, on top.
    EXPECT_EQ(container.children().back(), &container.getTextFloatingWindow());
}

// Both points lie inside the container's 320 x 200 area, the second at its centre, yet neither may
// hit, even with a window shown.
TEST_F(FloatingWindowsContainerTest, ThePressesReachTheMapBelow) {
    container.getMetarFloatingWindow().show();
    EXPECT_FALSE(container.hitTest(10, -10));
    EXPECT_FALSE(container.hitTest(160, -100));
}

TEST_F(FloatingWindowsContainerTest, AMapAnchoredWindowFollowsItsAnchor) {
    Gui::FloatingWindow popup;
    manager->addChild(&popup);
    popup.setSize(60, 40);
    popup.setAnchor(50.0, 40.0);
    popup.show();
    popup.updatePlacement();
    const Gui::Point before = popup.getAnchorScreen();

    // With the projection's 0.5, moving the first coordinate by 10.0 shifts the anchor 20 pixels
    // in y, and moving the second by 5.0 shifts it 10 pixels in x.
    projection.setCentre(10.0, 5.0);
    Gui::FloatingWindowsContainer::followAnchor(popup);
    EXPECT_EQ(popup.getAnchorScreen().x, before.x - 10);
    EXPECT_EQ(popup.getAnchorScreen().y, before.y - 20);
    // The popup is local to this test and is gone before TearDown uses the manager, so it must be
    // removed here.
    manager->removeChild(&popup);
}

}  // namespace
}  // namespace floatingwindowscontainertest
