/*
 * Checks a panel that slides between an open and a closed x position, moved by pointer drags or by
 * animation frames. The driver sends pointer events through the window manager, while drawFrame
 * moves the animation on by the seconds it is given. Each test then reads the panel's position or
 * state, and several also check the recorded delegate calls and usage events. Tests that begin
 * with openAndDraw count from an open, drawn panel with empty records; the others count from
 * SetUp.
 */
#include "Zava/Graphics/GUI/Components/FlickWindow.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

/// A panel that names itself in the usage records.
class LayersPanel : public Gui::FlickWindow {
public:
    std::string usageName() const override { return "Layers"; }
};

/// A child covering the panel that keeps the y of every drag it sees and,
/// like a label, leaves presses to the panel.
class DragWatcher : public Gui::Window {
public:
    void mouseDown(Gui::PointerEvent&) override {}
    // The base handler still runs after the recording, so watching a drag does not replace its
    // normal handling.
    void mouseDrag(Gui::PointerEvent& event) override {
        seenY.push_back(event.y);
        Window::mouseDrag(event);
    }
    std::vector<int> seenY;
};

/// A 320 x 200 screen; the 100 x 200 panel slides horizontally between
/// x 220 (open) and x 321 (closed, travel 101), its top at the screen top.
class FlickWindowTest : public kivtest::GuiTest {
protected:
    FlickWindowTest() : GuiTest(320, 200) {}

    void SetUp() override {
        GuiTest::SetUp();
        // A skipped setup leaves manager, driver and panel null; TearDown still works because
        // resetting an empty unique_ptr does nothing.
        if (IsSkipped()) {
            return;
        }
        manager = makeManager();
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
        panel = std::make_unique<LayersPanel>();
        panel->setSize(100, 200);
        panel->setOpenPosition(220, 200);
        panel->setClosedPosition(321, 200);
        watcher.setPosition(0, 0);
        watcher.setSize(100, 200);
        // The child is a fixture member passed by address, so the panel must not own it. It
        // outlives the panel, which TearDown destroys first.
        panel->addChild(&watcher);
        manager->addChild(panel.get());
    }

    void TearDown() override {
        panel.reset();
        driver.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    // The zero-length frame draws the open panel without advancing any animation. Records are
    // cleared last, so calls caused by opening and drawing do not enter a test's counts.
    void openAndDraw() {
        panel->openImmediately();
        drawFrame(*manager, 0.0);
        delegate.clear();
        usageEvents->clear();
    }

    /// Frames of 0.05 s until the panel rests or a second has passed.
    void settleDown() {
        // The bound of 20 frames keeps a panel that never rests from hanging the test. Nothing is
        // asserted here, so callers check the end state themselves.
        for (int i = 0; i < 20; ++i) {
            const int state = panel->getFlickState();
            if (state == Gui::FlickWindow::OPEN || state == Gui::FlickWindow::CLOSED) {
                return;
            }
            drawFrame(*manager, 0.05);
        }
    }

    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<kivtest::GuiDriver> driver;
    DragWatcher watcher;
    std::unique_ptr<LayersPanel> panel;
};

// A quarter of the 101 px travel is 25.25 px, so a release after 20 px returns to 220 and one
// after 30 px runs on to 321. Both outcomes leave a single usage event.
TEST_F(FlickWindowTest, ReleasedAfterMoreThanAQuarterOfTheWayItClosesOtherwiseItSpringsBack) {
    struct Case {
        int draggedPixels;
        int endState;
        int endX;
    };
    // 20 and 30 of the 101 pixels of travel.
    const std::vector<Case> cases = {
        {20, Gui::FlickWindow::OPEN, 220},
        {30, Gui::FlickWindow::CLOSED, 321},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draggedPixels);
        openAndDraw();
        driver->press(250, 100);
        driver->dragTo(250 + c.draggedPixels, 100);
        EXPECT_EQ(panel->getPosition().x, 220 + c.draggedPixels);
        EXPECT_EQ(delegate.count("ButtonPressed"), 1);
        driver->release(250 + c.draggedPixels, 100);
        settleDown();
        EXPECT_EQ(panel->getFlickState(), c.endState);
        EXPECT_EQ(panel->getPosition().x, c.endX);
        // ASSERT rather than EXPECT, because the next line indexes the first event.
        ASSERT_EQ(usageEvents->events().size(), 1u);
        EXPECT_EQ(usageEvents->events()[0].detail, "Layers - enabled/dissabled");
        for (const std::string& call : delegate.calls()) {
            EXPECT_EQ(call, "ButtonPressed(19)");
        }
    }
}

TEST_F(FlickWindowTest, ADiagonalDragStaysOnTheAxisOfItsFirstDecisiveStep) {
    openAndDraw();
    driver->press(250, 100);
    driver->dragTo(256, 102);
    EXPECT_EQ(panel->getDragAxis(), 1);
    // In total the pointer is now 12 px across and 60 px down, yet the axis chosen at 6 against 2
    // holds: x becomes 220 + 12 = 232 and y stays 200. The child sees the y of the press, 100, in
    // both drags.
    driver->dragTo(262, 160);
    EXPECT_EQ(panel->getPosition(), (Gui::Point{232, 200}));
    EXPECT_EQ(watcher.seenY, (std::vector<int>{100, 100}));
    EXPECT_EQ(delegate.count("ButtonPressed"), 2);
}

// Equal steps of 4 px on both axes give no larger one to pick, so the axis stays 0 and the drag
// has no effect yet.
TEST_F(FlickWindowTest, ATieLeavesTheAxisUndecidedAndDoesNotMove) {
    openAndDraw();
    driver->press(250, 100);
    driver->dragTo(254, 104);
    EXPECT_EQ(panel->getDragAxis(), 0);
    EXPECT_EQ(panel->getPosition().x, 220);
    EXPECT_EQ(delegate.count("ButtonPressed"), 0);
}

// Unclamped, the drags of +250 and -250 px from the press would put the panel at 470 and -30.
TEST_F(FlickWindowTest, DraggingBeyondEitherEndStopsThere) {
    openAndDraw();
    driver->press(250, 100);
    driver->dragTo(500, 100);
    EXPECT_EQ(panel->getPosition().x, 321);
    driver->dragTo(0, 100);
    EXPECT_EQ(panel->getPosition().x, 220);
}

TEST_F(FlickWindowTest, AClosedPanelCannotBeDraggedOpen) {
    panel->closeImmediately();
    panel->setPosition(200, 200);  // reachable for the pointer, still closed
    drawFrame(*manager, 0.0);
    driver->press(250, 100);
    driver->dragTo(220, 100);
    EXPECT_EQ(panel->getPosition().x, 200);
    EXPECT_EQ(delegate.count("ButtonPressed"), 0);
}

TEST_F(FlickWindowTest, ASlideOfAFifthOfASecondPassesTheQuartersRounded) {
    int closedCalls = 0;
    panel->setClosedCallback([&closedCalls] { ++closedCalls; });
    panel->closeImmediately();
    EXPECT_EQ(closedCalls, 1);
    drawFrame(*manager, 0.0);
    panel->slideOpen();
    EXPECT_EQ(panel->getFlickState(), Gui::FlickWindow::OPENING);
    std::vector<int> xs;
    // Each frame is a quarter of the 0.2 s slide. At a = 0.25 the sum is 321 - 25.25 + 0.5 =
    // 296.25, giving 296; at 0.75 it is 245.75, giving 245.
    for (int i = 0; i < 4; ++i) {
        drawFrame(*manager, 0.05);
        xs.push_back(panel->getPosition().x);
    }
    // 321 - 101 x a, plus 0.5, truncated.
    EXPECT_EQ(xs, (std::vector<int>{296, 271, 245, 220}));
    EXPECT_EQ(panel->getFlickState(), Gui::FlickWindow::OPEN);
    EXPECT_EQ(delegate.count("ButtonPressed"), 4);
    // closeImmediately and slideOpen together have left one usage event, as nothing was cleared in
    // between.
    ASSERT_EQ(usageEvents->events().size(), 1u);

    panel->slideClose();
    settleDown();
    EXPECT_EQ(panel->getFlickState(), Gui::FlickWindow::CLOSED);
    EXPECT_EQ(closedCalls, 2);
}

TEST_F(FlickWindowTest, HoldingASlidingPanelPausesItsAnimationUntilRelease) {
    openAndDraw();
    panel->slideClose();
    drawFrame(*manager, 0.05);
    const int x = panel->getPosition().x;
    EXPECT_EQ(x, 245);
    driver->press(x + 10, 100);
    // These 0.1 s must not count towards the slide; otherwise the panel would stand at its closed
    // end after the last frame.
    drawFrame(*manager, 0.05);
    drawFrame(*manager, 0.05);
    EXPECT_EQ(panel->getPosition().x, x);
    driver->release(x + 10, 100);
    EXPECT_EQ(panel->getFlickState(), Gui::FlickWindow::CLOSING);
    // 0.0995 s of 0.2 s is 0.4975 of the way, or 220 + 50.25 px, which rounds to 270. An unbroken
    // slide would show 271 here, because resuming starts from the whole pixel 245.
    drawFrame(*manager, 0.05);
    // Resumed from where it stood: 245 is 1 - 76/101 of the way, so 0.0495 s plus 0.05 s.
    EXPECT_EQ(panel->getPosition().x, 270);
    settleDown();
    EXPECT_EQ(panel->getFlickState(), Gui::FlickWindow::CLOSED);
}

// From 270 only 50 of 101 px remain, which takes about 0.099 s, so one 0.1 s frame finishes the
// slide. A full 0.2 s slide would still be under way.
TEST_F(FlickWindowTest, ASlideStartingHalfWayTakesTheRemainingTime) {
    openAndDraw();
    panel->setPosition(270, 200);
    panel->slideOpen();
    drawFrame(*manager, 0.1);
    EXPECT_EQ(panel->getPosition().x, 220);
    EXPECT_EQ(panel->getFlickState(), Gui::FlickWindow::OPEN);
}

}  // namespace
