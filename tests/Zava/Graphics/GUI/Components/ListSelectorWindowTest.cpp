/*
 * Checks a picker wheel that opens when pressed, is turned by drag, tap or mouse wheel, and closes
 * when it loses the focus. The driver sends pointer events, and frames() then lets time pass in
 * fixed steps, so that each position of the wheel can be calculated and compared. Position is a
 * fractional index into the items, while the current index is the item chosen. The wheel moves
 * only as frames are drawn, so a test must draw enough of them before it looks at a result.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/ListSelectorWindow.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "framework/display/DisplayScale.h"
#include "tests/Zava/Graphics/GUI/Components/RecordingWindow.h"
#include "tests/support/FakeDisplayDevice.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Gives "FL100", "FL110" and so on, so the number in the text follows from the index.
std::vector<std::string> levels(int count) {
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i) {
        items.push_back("FL" + std::to_string(100 + 10 * i));
    }
    return items;
}

/// A 200 x 240 screen with a picker of 20 flight levels anchored at (20, 150)
/// and another window to take the focus. Frames run on the GUI clock of the
/// harness: update with a fixed step, then the draw pass.
class ListSelectorWindowTest : public kivtest::GuiTest {
protected:
    ListSelectorWindowTest() : GuiTest(200, 240) {}

    void SetUp() override {
        GuiTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        manager = makeManager();
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
        // Built after the fixture's reset, so that it takes the fonts of this test.
        picker = std::make_unique<Gui::ListSelectorWindow>("Level");
        other.setPosition(150, 40);
        other.setSize(40, 30);
        manager->addChild(&other);
        picker->setItems(levels(20));
        picker->setLabel("Flight level", 1);
        picker->setAnchor(20, 150);
        manager->addChild(picker.get());
        frames(1, 0.1);
    }

    void TearDown() override {
        manager->removeAllChildren();
        picker.reset();
        driver.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    void frames(int count, double seconds) {
        for (int i = 0; i < count; ++i) {
            drawFrame(*manager, seconds);
        }
    }

    /// The middle of the wheel's centre line on screen.
    int centreX() const { return (picker->left() + picker->right()) / 2; }
    // getCentreY() is counted from the picker's top, so the sum is a screen coordinate.
    int centreY() const { return picker->top() + picker->getCentreY(); }

    /// A press and release on the centre line, then frames until the opening has run.
    void open() {
        driver->click(centreX(), centreY());
        // Three frames make 0.3 seconds, just past the quarter second of the opening. A failed
        // ASSERT in a helper ends only the helper, so the test itself would run on.
        frames(3, 0.1);
        ASSERT_EQ(picker->getState(), Gui::ListSelectorWindow::OPEN);
    }

    // Draws one frame per expected value and compares after each. A last value given twice shows
    // that the wheel has come to rest.
    void expectPositions(const std::vector<double>& expected, double seconds) {
        for (std::size_t i = 0; i < expected.size(); ++i) {
            frames(1, seconds);
            EXPECT_NEAR(picker->getPosition(), expected[i], 1e-9) << "after frame " << i + 1;
        }
    }

    std::unique_ptr<Gui::ListSelectorWindow> picker;
    RecordingWindow other;
    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<kivtest::GuiDriver> driver;
};

TEST_F(ListSelectorWindowTest, WithoutItemsThereIsNoSelection) {
    picker->setItems({});
    frames(1, 0.1);
    // An empty list is marked by -1 for both position and index. The input that follows must not
    // move either of them.
    EXPECT_DOUBLE_EQ(picker->getPosition(), -1.0);
    EXPECT_EQ(picker->getCurrentIndex(), -1);
    EXPECT_FALSE(picker->takeSelectionChange());
    driver->move(centreX(), centreY());
    // The event still counts as handled, although there is nothing to turn.
    EXPECT_TRUE(driver->wheel(1.0));
    driver->click(centreX(), centreY());
    frames(5, 0.1);
    EXPECT_DOUBLE_EQ(picker->getPosition(), -1.0);
    EXPECT_EQ(picker->getCurrentIndex(), -1);
}

TEST_F(ListSelectorWindowTest, APressOpensInAQuarterSecondAndLosingTheFocusCloses) {
    const int closedHeight = picker->height();
    driver->press(centreX(), centreY());
    EXPECT_EQ(picker->getState(), Gui::ListSelectorWindow::OPENING);
    EXPECT_EQ(manager->getFocused(), picker.get());
    EXPECT_TRUE(picker->isExpanded());
    frames(2, 0.1);
    // After 0.2 seconds the opening is still running; the third frame passes 0.25 and completes
    // it.
    EXPECT_EQ(picker->getState(), Gui::ListSelectorWindow::OPENING);
    frames(1, 0.1);
    EXPECT_EQ(picker->getState(), Gui::ListSelectorWindow::OPEN);
    driver->release(centreX(), centreY());
    frames(1, 0.1);
    // Open, the picker shows two more rows above and two below the centre line, which makes four
    // pitches.
    EXPECT_EQ(picker->height(), closedHeight + 4 * picker->getPitch());
    EXPECT_EQ(picker->getPreferredHeight() - picker->height(), 0);

    manager->setFocus(&other);
    EXPECT_EQ(picker->getState(), Gui::ListSelectorWindow::CLOSING);
    frames(3, 0.1);
    EXPECT_EQ(picker->getState(), Gui::ListSelectorWindow::CLOSED);
    EXPECT_EQ(picker->height(), closedHeight);
}

TEST_F(ListSelectorWindowTest, AFocusChangeWhileOpeningDoesNotClose) {
    driver->press(centreX(), centreY());
    manager->setFocus(&other);
    // The loss of focus is ignored while the picker opens, and it is not made up for later: the
    // picker ends up open although another window has the focus.
    EXPECT_EQ(picker->getState(), Gui::ListSelectorWindow::OPENING);
    driver->release(centreX(), centreY());
    frames(3, 0.1);
    EXPECT_EQ(picker->getState(), Gui::ListSelectorWindow::OPEN);
}

TEST_F(ListSelectorWindowTest, ADragOfOnePitchMovesOneItemThenTheWheelGlidesSlowsAndSnaps) {
    open();
    driver->press(centreX(), centreY());
    // Dragging upwards by one pitch raises the position by one item, and the speed is taken from
    // the same movement.
    driver->dragTo(centreX(), centreY() + picker->getPitch());
    EXPECT_DOUBLE_EQ(picker->getPosition(), 1.0);
    EXPECT_DOUBLE_EQ(picker->getVelocity(), 1.0);
    driver->release(centreX(), centreY() + picker->getPitch());
    // Every quarter second the speed drops by 0.0625 items per frame; below
    // 0.25 it stops, and the wheel snaps to the nearest item at 0.5 items per frame.
    expectPositions({1.9375, 2.8125, 3.625, 4.375, 5.0625, 5.6875, 6.25, 6.75, 7.1875, 7.5625, 7.875, 8.125,
                     8.0, 8.0},
                    0.25);
    EXPECT_EQ(picker->getCurrentIndex(), 8);
    EXPECT_TRUE(picker->takeSelectionChange());
    // Asking for the change also clears it, so the second call reports nothing.
    EXPECT_FALSE(picker->takeSelectionChange());
}

TEST_F(ListSelectorWindowTest, ARestingFingerStopsTheWheelWhichThenSnapsAtTwoItemsASecond) {
    open();
    const int pitch = picker->getPitch();
    driver->press(centreX(), centreY());
    driver->dragTo(centreX(), centreY() + 2 * pitch + 8);
    frames(1, 0.1);  // a pointer event came: still moving
    frames(1, 0.1);  // none came: the finger rests
    EXPECT_DOUBLE_EQ(picker->getVelocity(), 0.0);
    // The pressed wheel does not glide: it stays where the finger left it.
    const double p = (2.0 * pitch + 8.0) / pitch;
    ASSERT_GT(p - 2.0, 0.2);
    // Less than half an item past 2, so the nearest item is still 2 and the wheel turns back.
    ASSERT_LT(p - 2.0, 0.5);
    EXPECT_NEAR(picker->getPosition(), p, 1e-9);
    driver->release(centreX(), centreY() + 2 * pitch + 8);
    // Two items a second are 0.2 items in a frame of 0.1 seconds.
    expectPositions({p - 0.2, p - 0.4, 2.0, 2.0}, 0.1);
    const int target = 2;
    EXPECT_EQ(picker->getCurrentIndex(), target);
}

TEST_F(ListSelectorWindowTest, ATapTwoPitchesAboveTheMarkGlidesTwoItemsBackAtSixItemsASecond) {
    picker->setCurrentIndex(5);
    open();
    frames(1, 0.1);
    driver->click(centreX(), centreY() + 2 * picker->getPitch());
    // Six items a second are 0.6 a frame, and the last step is cut short at the target: 3.2 goes
    // to 3.0 and not to 2.6.
    expectPositions({4.4, 3.8, 3.2, 3.0, 3.0}, 0.1);
    EXPECT_EQ(picker->getCurrentIndex(), 3);
}

TEST_F(ListSelectorWindowTest, AnyMovementDuringThePressCancelsTheTap) {
    picker->setCurrentIndex(5);
    open();
    frames(1, 0.1);
    const int tapY = centreY() + 2 * picker->getPitch();
    // The pointer moves one pixel and returns to where it began. The movement counts even though
    // press and release are at the same point.
    driver->pressDragRelease({{centreX(), tapY}, {centreX(), tapY + 1}, {centreX(), tapY}});
    frames(5, 0.1);
    EXPECT_DOUBLE_EQ(picker->getPosition(), 5.0);
}

/// The level selector lists its items reversed; the toolkit keeps that to derived pickers.
class ReversiblePicker : public Gui::ListSelectorWindow {
public:
    using Gui::ListSelectorWindow::ListSelectorWindow;
    using Gui::ListSelectorWindow::setReversed;
};

TEST_F(ListSelectorWindowTest, ATapOnEachRowPicksTheItemDrawnThere) {
    // The program's display at 1280 x 800 and at 1920 x 1080 on the same screen: two pitches.
    const std::vector<kivtest::FakeDisplayDevice> displays = {{1280, 800, 339, 212, 96.0},
                                                              {1920, 1080, 339, 212, 1920.0 / 339.0 * 25.4}};
    for (const kivtest::FakeDisplayDevice& device : displays) {
        // The display is set before the picker is built, so that the picker takes its pitch from
        // this resolution.
        DisplayScale::getInstance().setDisplayDevice(&device);
        for (const bool reversed : {false, true}) {
            for (const bool touch : {false, true}) {
                // Rows counted upwards from the centre row; the slot beyond the box and
                // the ones past the list's ends pick nothing.
                for (int row = -3; row <= 3; ++row) {
                    // One item in the middle and one next to each end. From 1, two rows up would
                    // be -1, and from 18, two rows down would be 20; both are outside the list and
                    // pick nothing.
                    for (const int current : {5, 1, 18}) {
                        SCOPED_TRACE(::testing::Message()
                                     << "ppi " << device.getPixelsPerInch() << " reversed " << reversed << " touch "
                                     << touch << " row " << row << " current raw " << current);
                        // The manager must let go of the old picker before the assignment below
                        // destroys it.
                        manager->removeChild(picker.get());
                        auto reversible = std::make_unique<ReversiblePicker>("Level");
                        reversible->setReversed(reversed);
                        picker = std::move(reversible);
                        picker->setItems(levels(20));
                        picker->setLabel("Flight level", 1);
                        picker->setAnchor(20, 150);
                        manager->addChild(picker.get());
                        // Rows on screen follow the raw order. Reversed, raw 5 of 20 items is
                        // logical 14, which is the index the picker takes and returns.
                        const auto logical = [reversed](int raw) { return reversed ? 19 - raw : raw; };
                        picker->setCurrentIndex(logical(current));
                        frames(1, 0.1);
                        driver->setTouch(touch);
                        open();
                        frames(1, 0.1);
                        ASSERT_EQ(picker->getPitch(), mmToPx(Gui::ListSelectorWindow::PITCH_MM));
                        driver->click(centreX(), centreY() + row * picker->getPitch());
                        // Two seconds, ample for a glide of two items at six a second.
                        frames(20, 0.1);
                        // Rows further up show lower raw indexes, hence the minus sign.
                        const int raw = current - row;
                        const bool picked = std::abs(row) <= 2 && raw >= 0 && raw < 20;
                        EXPECT_EQ(picker->getCurrentIndex(), logical(picked ? raw : current));
                        manager->setFocus(&other);
                        frames(3, 0.1);
                    }
                }
            }
        }
    }
    // The manager of the scale was given a pointer into the local list, so the fixture's own
    // display is put back before that list is gone.
    DisplayScale::getInstance().setDisplayDevice(&display);
}

TEST_F(ListSelectorWindowTest, TheMouseWheelStepsOneItemPerStartedUnitEvenWhileClosed) {
    struct Case {
        double steps;
        int index;
    };
    // The cases build on each other: 0 + 1 = 1, then 1.5 counts as 2 and gives 3, then 2, and
    // -0.25 counts as a whole step down to 1.
    const std::vector<Case> cases = {{1.0, 1}, {1.5, 3}, {-1.0, 2}, {-0.25, 1}};
    // The wheel acts on the window under the pointer, so the pointer is moved there first.
    driver->move(centreX(), centreY());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        EXPECT_TRUE(driver->wheel(c.steps));
        EXPECT_EQ(picker->getState(), Gui::ListSelectorWindow::CLOSED);
        EXPECT_EQ(picker->getCurrentIndex(), c.index);
        EXPECT_TRUE(picker->takeSelectionChange());
    }
}

TEST_F(ListSelectorWindowTest, TheWheelStopsAtTheEnds) {
    driver->move(centreX(), centreY());
    driver->wheel(-3.0);
    frames(1, 0.1);
    EXPECT_DOUBLE_EQ(picker->getPosition(), 0.0);
    picker->setCurrentIndex(19);
    driver->wheel(2.0);
    frames(1, 0.1);
    // Two steps from the last item, 19, are cut off at 19; the list does not wrap round.
    EXPECT_DOUBLE_EQ(picker->getPosition(), 19.0);
}

}  // namespace
