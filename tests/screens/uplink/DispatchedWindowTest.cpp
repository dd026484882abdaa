/*
 * Checks the banner that shows under which id something was dispatched: its text, its size, how it
 * sits at its anchor, and one picture of it.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "screens/uplink/DispatchedWindow.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <memory>

namespace dispatchedwindowtest {
namespace {

class DispatchedWindowTest : public kivtest::GuiTest {
protected:
    DispatchedWindowTest() : GuiTest(320, 60) {}

    void TearDown() override {
        if (manager) {
            manager->removeAllChildren();
        }
        manager.reset();
        GuiTest::TearDown();
    }

    // Created in the test bodies, not in SetUp, so TearDown checks for null.
    std::unique_ptr<Gui::WindowManager> manager;
};

// The anchor is the right edge: at anchor 300 a banner 120 pixels wide would start at x 180. The
// ids go from empty to longest, so each width must exceed the one before; the empty id still shows
// the fixed words.
TEST_F(DispatchedWindowTest, TheBannerGrowsToTheLeftOfItsAnchor) {
    Gui::DispatchedWindow banner;
    manager = makeManager();
    manager->addChild(&banner);
    const int margin = mmToPx(Gui::Window::MARGIN_MM);
    int previousWidth = 0;
    for (const char* id : {"", "AB123", "AB123-20261213-KJFK-EGLL"}) {
        banner.setDispatchedAs(id);
        banner.setAnchor(300, 50);
        drawFrame(*manager);
        EXPECT_EQ(banner.getText(), std::string("Dispatched as ") + id);
        EXPECT_EQ(banner.width(), banner.getLabel().getTextWidth() + 2 * margin) << id;
        EXPECT_EQ(banner.getPosition().x + banner.width(), 300) << id;
        EXPECT_EQ(banner.getPositionY(), 50) << id;
        EXPECT_EQ(banner.height(), banner.getLabel().getLineHeight() + 2 * margin) << id;
        EXPECT_GT(banner.width(), previousWidth) << id;
        previousWidth = banner.width();
    }
}

TEST_F(DispatchedWindowTest, Rendering) {
    Gui::DispatchedWindow banner;
    manager = makeManager();
    manager->addChild(&banner);
    banner.setDispatchedAs("AB123");
    // Leaves 10 of the 320 pixels free to the right of the banner.
    banner.setAnchor(310, 50);
    banner.show();
    drawFrame(*manager);
    drawFrame(*manager);
    kivtest::expectRendering(target(), "dispatched-banner", {4, 0.002});
}

}  // namespace
}  // namespace dispatchedwindowtest
