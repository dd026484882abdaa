/*
 * Checks when a DragButton calls its callback: on a drag beyond the threshold in the armed
 * direction, or on an ordinary click while no drag has fired. The fixture puts one button into a
 * WindowManager, draws a frame and sends pointer events through a GuiDriver; the callback counts
 * into fired. A drag that fires disarms the button, so a test has to set the direction again
 * before the next one.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/DragButton.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

/// A 40 x 40 drag button centred at (120, 80) of a 320 x 160 screen. The
/// threshold is mmToPx(6) = 23 px; the click tolerance 76 px.
class DragButtonTest : public kivtest::GuiTest {
protected:
    static constexpr int CX = 120;
    static constexpr int CY = 80;

    DragButtonTest() : GuiTest(320, 160) {}

    void SetUp() override {
        GuiTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the rest
        // would still run. The pointers then stay null, which TearDown's resets accept.
        if (IsSkipped()) {
            return;
        }
        manager = makeManager();
        button = std::make_unique<Gui::DragButton>(0u, [this] { ++fired; });
        // The position is the top left corner and y points up, so the centre is 100 + 40 / 2 = 120
        // and 100 - 40 / 2 = 80, which are CX and CY.
        button->setPosition(100, 100);
        button->setSize(40, 40);
        manager->addChild(button.get());
        drawFrame(*manager);
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
    }

    void TearDown() override {
        // The driver is built on the manager, so it goes first, and the base fixture is torn down
        // last.
        driver.reset();
        button.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<Gui::DragButton> button;
    std::unique_ptr<kivtest::GuiDriver> driver;
    int fired = 0;
};

TEST_F(DragButtonTest, FiresOnlyBeyondSixMillimetresInTheArmedDirection) {
    // The distances in the table below are chosen around this value.
    ASSERT_EQ(mmToPx(6), 23);
    struct Case {
        const char* name;
        int direction;
        int dx, dy;
        bool fires;
    };
    // A positive dy is upwards. A move of 24 becomes 24.5, cut to 24, which is beyond 23; a move
    // of -24 becomes -23.5, cut to -23, which is not.
    const std::vector<Case> cases = {
        {"up, 24 px", Gui::DragButton::UP, 0, 24, true},
        {"up, 23 px: not more than 6 mm", Gui::DragButton::UP, 0, 23, false},
        {"up, 5.9 mm", Gui::DragButton::UP, 0, mmToPx(5.9), false},
        {"up armed, moved down", Gui::DragButton::UP, 0, -40, false},
        {"up armed, moved sideways", Gui::DragButton::UP, 40, 0, false},
        // Half a pixel is added before truncating towards zero, so a move of
        // 24 px down or left counts as 23.
        {"down, 24 px", Gui::DragButton::DOWN, 0, -24, false},
        {"down, 25 px", Gui::DragButton::DOWN, 0, -25, true},
        {"left, 24 px", Gui::DragButton::LEFT, -24, 0, false},
        {"left, 25 px", Gui::DragButton::LEFT, -25, 0, true},
        {"right", Gui::DragButton::RIGHT, 24, 0, true},
        {"right armed, moved left", Gui::DragButton::RIGHT, -40, 0, false},
        {"none", Gui::DragButton::NONE, 0, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fired = 0;
        button->setDragDirection(c.direction);
        driver->press(CX, CY);
        // The drag is handled even when it does not fire, because the press landed on the button.
        EXPECT_TRUE(driver->dragTo(CX + c.dx, CY + c.dy).handled);
        EXPECT_EQ(fired, c.fires ? 1 : 0);
        EXPECT_EQ(button->hasFired(), c.fires);
        EXPECT_EQ(button->getDragDirection(), c.fires ? Gui::DragButton::NONE : c.direction);
        // Cancelling ends the press without a release, which could count as a click and fire after
        // a short drag.
        driver->cancel();
    }
}

TEST_F(DragButtonTest, FiresOncePerArmingAndTheReleaseIsNoClick) {
    button->setDragDirection(Gui::DragButton::UP);
    driver->press(CX, CY);
    // The first point, 30 px up, fires and disarms, so crossing the threshold again on the way to
    // 40 px adds nothing.
    driver->dragAlong({{CX, CY + 30}, {CX, CY}, {CX, CY + 30}, {CX, CY + 40}});
    EXPECT_EQ(fired, 1);
    driver->release(CX, CY + 40);
    EXPECT_EQ(fired, 1);

    // Not armed again: neither a drag nor a tap fires.
    driver->pressDragRelease({{CX, CY}, {CX, CY + 30}});
    driver->click(CX, CY);
    EXPECT_EQ(fired, 1);

    button->setDragDirection(Gui::DragButton::UP);
    driver->pressDragRelease({{CX, CY}, {CX, CY + 30}});
    EXPECT_EQ(fired, 2);
}

// The 10 px drag stays under the 23 px threshold and within the 76 px click tolerance.
TEST_F(DragButtonTest, UnarmedItIsAPlainButtonUntilADragHasFired) {
    driver->click(CX, CY);
    EXPECT_EQ(fired, 1);
    button->setDragDirection(Gui::DragButton::UP);
    driver->pressDragRelease({{CX, CY}, {CX, CY + 10}});  // too short to fire, still a click
    EXPECT_EQ(fired, 2);
}

TEST_F(DragButtonTest, ADisabledButtonNeverFires) {
    // Armed and dragged 40 px it would fire, so only the disabled state holds it back.
    button->setDragDirection(Gui::DragButton::UP);
    button->setEnabled(false);
    driver->pressDragRelease({{CX, CY}, {CX, CY + 40}});
    driver->click(CX, CY);
    EXPECT_EQ(fired, 0);
}

TEST_F(DragButtonTest, APressOutsideIsNotItsToHandle) {
    button->setDragDirection(Gui::DragButton::UP);
    EXPECT_FALSE(driver->press(20, 20).handled);
    EXPECT_FALSE(driver->dragTo(CX, CY + 40).handled);
    EXPECT_EQ(fired, 0);
}

TEST_F(DragButtonTest, HoverIsDroppedWhenTheButtonMovesFromUnderTheRestingPointer) {
    driver->move(CX, CY);
    ASSERT_TRUE(button->isHovered());
    // The button now spans x 200 to 240 while the pointer rests at 120. No move event follows, so
    // the frames themselves have to end the hover.
    button->setPosition(200, 100);
    drawFrame(*manager);  // the draw places it, the update after it sees the pointer outside
    drawFrame(*manager);
    EXPECT_FALSE(button->isHovered());
}

TEST_F(DragButtonTest, UsesTheBorderedIconStyle) {
    EXPECT_EQ(button->className(), "DragButton");
    EXPECT_EQ(button->getStyle().normal, Gui::makeBorderedIconButtonStyle().normal);
    EXPECT_EQ(button->getStyle().hover, Gui::makeBorderedIconButtonStyle().hover);
}

}  // namespace
