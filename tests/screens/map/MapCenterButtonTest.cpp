/*
 * Checks the map centre button: its starting state and size, what a click reports to the
 * controller, and how it follows a change of the display scale. Clicks go through a window
 * manager, and the delegate's record shows what the controller received.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "framework/display/DisplayScale.h"
#include "screens/map/MapCenterButton.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class MapCenterButtonTest : public kivtest::GuiTest {};

TEST_F(MapCenterButtonTest, StartsDisabledUnselectedAndOfTheStandardButtonSize) {
    Gui::MapCenterButton button;
    EXPECT_FALSE(button.isEnabled());
    EXPECT_FALSE(button.isSelected());
    EXPECT_EQ(button.width(), mmToPx(8.18));
    EXPECT_EQ(button.height(), mmToPx(8.18));
    EXPECT_EQ(button.className(), "MapCenterButton");
}

// The button asks but does not switch itself: when unselected it sends true and stays unselected
// until setSelected is called.
TEST_F(MapCenterButtonTest, AClickAsksTheControllerForTheOppositeStateAndLeavesItsOwn) {
    auto manager = makeManager();
    Gui::MapCenterButton button;
    button.setEnabled(true);
    button.setPosition(10, 100);
    manager->addChild(&button);
    drawFrame(*manager);
    kivtest::GuiDriver driver(*manager);
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected);
        button.setSelected(selected);
        delegate.clear();
        // The button's upper left corner is at (10, 100) and y grows upwards, so this point lies 5
        // pixels inside it.
        driver.click(15, 95);
        EXPECT_EQ(delegate.calls(),
                  (std::vector<std::string>{std::string("CheckButtonPressed(9, ") + (selected ? "false" : "true") + ")"}));
        EXPECT_EQ(button.isSelected(), selected);
    }
    // The button is destroyed before the manager, which must not keep a pointer to it.
    manager->removeAllChildren();
}

TEST_F(MapCenterButtonTest, ADisabledButtonIgnoresClicks) {
    auto manager = makeManager();
    Gui::MapCenterButton button;
    button.setPosition(10, 100);
    manager->addChild(&button);
    drawFrame(*manager);
    kivtest::GuiDriver(*manager).click(15, 95);
    EXPECT_EQ(delegate.count("CheckButtonPressed"), 0);
    manager->removeAllChildren();
}

TEST_F(MapCenterButtonTest, ARescaleFollowsTheNewScreenScale) {
    Gui::MapCenterButton button;
    const int before = button.width();
    DisplayScale::getInstance().setHmiScale(1.5);
    button.rescale();
    EXPECT_EQ(button.width(), mmToPx(8.18));
    EXPECT_EQ(button.height(), mmToPx(8.18));
    // Makes sure the new scale really changed the size; otherwise the two checks above would pass
    // without a rescale.
    EXPECT_NE(button.width(), before);
}

}  // namespace
