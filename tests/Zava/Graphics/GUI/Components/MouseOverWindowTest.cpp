/*
 * Sends simulated mouse and touch input to one hover widget and checks its hovered, highlighted
 * and clicked state. The fixture puts the widget into a window manager and draws a frame before it
 * builds the driver, so the widget is in place when input arrives. The tests then alternate driver
 * calls with reads of the widget's flags, and where time matters they pass it in as the length of
 * a drawn frame.
 */
#include "Zava/Graphics/GUI/Components/MouseOverWindow.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "tests/Zava/Graphics/GUI/Components/RecordingWindow.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

/// A hover widget that counts its clicks.
class ClickCounter : public Gui::MouseOverWindow {
public:
    // Counts first and then passes the event on, so the base class still does its own work on a
    // click.
    void onClick(Gui::PointerEvent& event) override {
        ++clicks;
        MouseOverWindow::onClick(event);
    }
    int clicks = 0;
};

/// A 320 x 160 screen with the widget at x 20..100, y 100..140 (screen pixels,
/// y up); the click tolerance is mmToPx(20) = 76 px.
class MouseOverWindowTest : public kivtest::GuiTest {
protected:
    MouseOverWindowTest() : GuiTest(320, 160) {}

    void SetUp() override {
        GuiTest::SetUp();
        // A skip raised in the base SetUp returns from that function only, so this one must stop
        // by itself. The pointers then stay null, and resetting them in TearDown does nothing.
        if (IsSkipped()) {
            return;
        }
        manager = makeManager();
        widget.setPosition(20, 140);
        widget.setSize(80, 40);
        manager->addChild(&widget);
        drawFrame(*manager);
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
    }

    void TearDown() override {
        // The driver was built on the manager, so it goes first.
        driver.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    ClickCounter widget;
    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<kivtest::GuiDriver> driver;
};

TEST_F(MouseOverWindowTest, HoverFollowsThePointer) {
    EXPECT_EQ(widget.className(), "MouseOverWindow");
    EXPECT_TRUE(driver->move(60, 120).handled);
    EXPECT_TRUE(widget.isHovered());
    EXPECT_TRUE(widget.isHighlighted());
    EXPECT_FALSE(driver->move(200, 120).handled);
    EXPECT_FALSE(widget.isHovered());
    EXPECT_FALSE(widget.isHighlighted());
}

TEST_F(MouseOverWindowTest, ACoveredWidgetIsNotHovered) {
    RecordingWindow cover("Cover");
    cover.setPosition(0, 160);
    cover.setSize(320, 160);
    // Added after the widget, the cover lies above it and takes the pointer.
    manager->addChild(&cover);
    drawFrame(*manager);
    EXPECT_TRUE(driver->move(60, 120).handled);  // the cover holds it
    EXPECT_FALSE(widget.isHovered());
    // The cover is local to the test and must leave the manager before it is destroyed.
    manager->removeChild(&cover);
}

TEST_F(MouseOverWindowTest, ADisabledWidgetSwallowsPressesWithoutActing) {
    driver->move(60, 120);
    // The pointer still rests on the widget here, so the hover has to end with this call and not
    // with a later move.
    widget.setEnabled(false);
    EXPECT_FALSE(widget.isHovered());
    EXPECT_FALSE(driver->move(61, 120).handled);
    EXPECT_FALSE(widget.isHovered());
    EXPECT_TRUE(driver->press(60, 120).handled);
    EXPECT_FALSE(widget.isHighlighted());
    EXPECT_TRUE(driver->dragTo(62, 121).handled);
    EXPECT_TRUE(driver->release(62, 121).handled);
    EXPECT_EQ(widget.clicks, 0);
    EXPECT_FALSE(widget.isHighlighted());
    EXPECT_FALSE(driver->click(200, 120).handled);  // outside it swallows nothing
}

TEST_F(MouseOverWindowTest, DisablingDropsTheOwnFocusFlag) {
    widget.requestFocus();
    ASSERT_TRUE(widget.isFocused());
    widget.setEnabled(false);
    EXPECT_FALSE(widget.isFocused());
    EXPECT_FALSE(widget.isEnabled());
    widget.setEnabled(true);
    EXPECT_TRUE(widget.isEnabled());
}

TEST_F(MouseOverWindowTest, MousePressHighlightsWhileItStillCountsAsAClick) {
    driver->press(60, 120);
    EXPECT_TRUE(widget.isHighlighted());
    driver->dragTo(60 + 80, 120);  // beyond the 76 px tolerance
    EXPECT_FALSE(widget.isHighlighted());
    driver->dragTo(60 + 10, 120);  // back
    EXPECT_TRUE(widget.isHighlighted());
    // Released 10 px from the press, inside the 76 px, so the excursion to 80 px does not cost the
    // click.
    EXPECT_TRUE(driver->release(70, 120).handled);
    EXPECT_EQ(widget.clicks, 1);
    EXPECT_TRUE(widget.isHovered());  // the mouse rests on it
}

TEST_F(MouseOverWindowTest, APressThatLeavesTheToleranceIsNoClick) {
    driver->press(60, 120);
    driver->dragTo(60 + 80, 120);
    EXPECT_TRUE(driver->release(60 + 80, 120).handled);  // the press was its own
    EXPECT_EQ(widget.clicks, 0);
}

TEST_F(MouseOverWindowTest, ATapFlashesForAQuarterSecond) {
    driver->setTouch(true);
    driver->click(60, 120);
    EXPECT_EQ(widget.clicks, 1);
    EXPECT_TRUE(widget.isHighlighted());
    drawFrame(*manager, 0.2);
    EXPECT_TRUE(widget.isHighlighted());
    // 0.2 + 0.06 = 0.26 s in all, just past the quarter second of the flash.
    drawFrame(*manager, 0.06);
    EXPECT_FALSE(widget.isHighlighted());
}

TEST_F(MouseOverWindowTest, ATapBesideTheWidgetDoesNotFlash) {
    driver->setTouch(true);
    driver->click(200, 120);
    EXPECT_FALSE(widget.isHighlighted());
}

TEST_F(MouseOverWindowTest, HidingAndCancellingDropHoverAndFlash) {
    driver->move(60, 120);
    widget.hide();
    EXPECT_FALSE(widget.isHovered());
    widget.show();
    // Showing the widget does not bring the hover back; that takes a new pointer move.
    EXPECT_FALSE(widget.isHovered());
    driver->move(60, 121);
    ASSERT_TRUE(widget.isHovered());
    driver->cancel();
    EXPECT_FALSE(widget.isHovered());

    driver->setTouch(true);
    driver->press(60, 120);
    widget.hide();
    EXPECT_FALSE(widget.isHighlighted());
}

}  // namespace
