/*
 * Exercises the debug window as a user would: docking, dragging, resizing, maximizing, collapsing,
 * the warning in front of its pages, and commands entered in its console. Tests open a fresh
 * window through the fixture, act on it with the driver, and compare its geometry with values
 * computed from margins and millimetre sizes, so the expectations follow the display scale. Screen
 * coordinates have y growing upward and a window's position is its top left corner, which is why
 * moving down means a smaller y. Reopening discards the earlier manager and window, so loops that
 * open in each round start from the docked state.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/TabBar.h"
#include "framework/console/DebugConsole.h"
#include "framework/display/DisplayScale.h"
#include "tests/screens/debug/DebugWindowFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace debugwindowtest {
namespace {

using Gui::Point;
using Gui::Size;

/// Counts the presses that reach it; covers the whole screen under the debug window.
class Backdrop : public Gui::Window {
public:
    void mouseDown(Gui::PointerEvent& event) override {
        Window::mouseDown(event);
        // The base class handles the event first; a press it did not mark as handled is left out
        // of the count.
        if (event.handled) {
            ++presses;
        }
    }
    int presses = 0;
};

class DebugWindowTest : public debugwindowfixture::DebugWindowFixture {
protected:
    /// Opened, its warning up, after the screen scale changed to hmi.
    Gui::DebugWindow& openAtHmiScale(double hmi) {
        // The scale is set before the window is built, and rescale then runs on the finished
        // window, so both paths see the same value.
        DisplayScale::getInstance().setHmiScale(hmi);
        Gui::DebugWindow& debug = open();
        debug.rescale();
        frame();
        return debug;
    }

    Size standardSize() const {
        // Converted at each call, so the result matches the scale in force at that moment.
        const auto [width, height] = mmToPxPair(Gui::DebugWindow::WIDTH_MM, Gui::DebugWindow::HEIGHT_MM);
        return {width, height};
    }

    Point dockedPlace(int screenWidth = SCREEN_WIDTH, int screenHeight = SCREEN_HEIGHT) const {
        const int m = window->getMargin();
        // One margin from the right edge and six below the top. With a margin of 8 and a width of
        // 400, a 1280 by 800 screen gives (872, 752). The width is the window's current one, so a
        // test should check the size as well.
        return {screenWidth - window->width() - m, screenHeight - 6 * m};
    }

    /// A point of the title band clear of the three buttons.
    Point titleBand() const { return {window->left() + window->getMargin(), window->top() - 2}; }

    void drag(Point from, Point to) {
        // The midpoint gives the drag an intermediate move before the release: from (100, 700) to
        // (300, 600) it passes (200, 650).
        driver->pressDragRelease({from, {(from.x + to.x) / 2, (from.y + to.y) / 2}, to});
        frame();
    }

    void expectOnScreen(const std::string& what) const {
        SCOPED_TRACE(what);
        // These checks do not stop the test, so one bad case reports each limit it breaks, under
        // the name given in what.
        EXPECT_GE(window->width(), mmToPx(Gui::DebugWindow::MINIMUM_WIDTH_MM));
        EXPECT_GE(window->height(), mmToPx(Gui::DebugWindow::MINIMUM_HEIGHT_MM));
        EXPECT_LE(window->width(), SCREEN_WIDTH);
        EXPECT_LE(window->height(), SCREEN_HEIGHT);
        EXPECT_GE(window->left(), 0);
        EXPECT_LE(window->right(), SCREEN_WIDTH);
        EXPECT_GE(window->bottom(), 0);
        EXPECT_LE(window->top(), SCREEN_HEIGHT);
    }
};

TEST_F(DebugWindowTest, ShowingDocksTheWindowAndCoversTheConsoleWithTheWarning) {
    Gui::DebugWindow& debug = open();

    EXPECT_TRUE(debug.isVisible());
    EXPECT_EQ(debug.getTitle(), "Debug");
    EXPECT_EQ(debug.size(), standardSize());
    EXPECT_EQ(debug.getPosition(), dockedPlace());
    EXPECT_TRUE(debug.isDocked());
    EXPECT_FALSE(debug.getDockButton().isEnabled());
    EXPECT_TRUE(debug.getWarningWindow().isVisible());
    EXPECT_EQ(debug.getTabBar().getSelectedTab(), Gui::DebugWindow::CONSOLE);
    EXPECT_TRUE(debug.getPage(Gui::DebugWindow::CONSOLE)->isVisible());
    // Pages 1 to 3 are the ones other than CONSOLE; exactly one page may be visible.
    for (int page = 1; page < 4; ++page) {
        EXPECT_FALSE(debug.getPage(page)->isVisible()) << page;
    }
    EXPECT_TRUE(log.contains("DebugWindow shown."));

    // The warning is on top: a press on the console's list reaches the notice, not the list.
    const Point onList = centreOf(debug.getConsoleTab().getLines());
    click(debug.getConsoleTab().getLines());
    EXPECT_TRUE(debug.getWarningWindow().hitTest(onList.x, onList.y));
}

TEST_F(DebugWindowTest, OkUncoversThePagesAndTheNextShowBringsTheWarningBackWithTabAndPlace) {
    Gui::DebugWindow& debug = open();
    click(debug.getWarningWindow().getOkButton());
    EXPECT_FALSE(debug.getWarningWindow().isVisible());
    EXPECT_TRUE(debug.isVisible());

    click(*debug.getTabBar().tab(Gui::DebugWindow::PROFILER));
    EXPECT_TRUE(debug.getPage(Gui::DebugWindow::PROFILER)->isVisible());
    EXPECT_FALSE(debug.getPage(Gui::DebugWindow::CONSOLE)->isVisible());
    // Moves the window 200 to the left and 100 down, which takes it out of the dock.
    drag(titleBand(), {titleBand().x - 200, titleBand().y - 100});
    const Point place = debug.getPosition();
    // Must hold for the rest to mean anything: a window still docked would return to the same
    // place even if hiding had lost the dragged position.
    ASSERT_FALSE(debug.isDocked());

    click(debug.getCloseButton());
    EXPECT_FALSE(debug.isVisible());
    EXPECT_TRUE(log.contains("DebugWindow hidden."));

    // The same object is shown again. Its tab and place survive being hidden, but the confirmation
    // does not, so the warning has to be accepted anew.
    debug.show();
    frame();
    EXPECT_TRUE(debug.getWarningWindow().isVisible());
    EXPECT_EQ(debug.getTabBar().getSelectedTab(), Gui::DebugWindow::PROFILER);
    EXPECT_TRUE(debug.getPage(Gui::DebugWindow::PROFILER)->isVisible());
    EXPECT_EQ(debug.getPosition(), place);
    EXPECT_EQ(debug.size(), standardSize());
}

TEST_F(DebugWindowTest, TheWarningsCloseHidesTheWholeWindow) {
    Gui::DebugWindow& debug = open();
    // Taken while the window is still up, as the point is needed after it has gone.
    const Point inside = centreOf(debug);
    click(debug.getWarningWindow().getCloseButton());

    EXPECT_FALSE(debug.isVisible());
    EXPECT_FALSE(debug.hitTest(inside.x, inside.y));
    // Pressed through the driver instead of click(), because the returned event tells whether a
    // window took the press.
    Gui::PointerEvent press = driver->press(inside.x, inside.y);
    EXPECT_FALSE(press.handled) << "nothing of the window is left to take a press";
    // Ends the press, so the driver holds no button down when the window is shown again.
    driver->release(inside.x, inside.y);

    debug.show();
    frame();
    EXPECT_TRUE(debug.getWarningWindow().isVisible());
}

TEST_F(DebugWindowTest, MaximizeTwiceRestoresTheEarlierSizeAndPlaceExactly) {
    for (const bool freeFirst : {false, true}) {
        SCOPED_TRACE(freeFirst ? "after a free drag" : "docked");
        // Rebuilds manager and window in each round, so the free drag starts from a docked window
        // and not from what the first round left.
        Gui::DebugWindow& debug = openConfirmed();
        if (freeFirst) {
            drag(titleBand(), {titleBand().x - 321, titleBand().y - 123});
            ASSERT_FALSE(debug.isDocked());
        }
        const Size size = debug.size();
        const Point place = debug.getPosition();

        click(debug.getMaximizeButton());
        EXPECT_TRUE(debug.isMaximized());
        // Maximizing leaves the dock, so the dock button becomes available even in the round that
        // started docked.
        EXPECT_TRUE(debug.getDockButton().isEnabled());
        const int m = debug.getMargin();
        // With a margin of 8 this is 1264 by 736 with the top at 752, so the bottom lies at 16.
        // That leaves one margin at each side, two below and six above.
        EXPECT_EQ(debug.size(), (Size{SCREEN_WIDTH - 2 * m, SCREEN_HEIGHT - 8 * m}));
        EXPECT_EQ(debug.getPosition(), (Point{m, SCREEN_HEIGHT - 6 * m}));

        click(debug.getMaximizeButton());
        EXPECT_FALSE(debug.isMaximized());
        EXPECT_EQ(debug.size(), size);
        EXPECT_EQ(debug.getPosition(), place);
    }
}

TEST_F(DebugWindowTest, DraggingAMaximizedWindowFreesItThenDockRestoresTheStandardSize) {
    Gui::DebugWindow& debug = openConfirmed();
    click(debug.getMaximizeButton());
    const Size maximized = debug.size();
    const Point before = debug.getPosition();
    const Point from = titleBand();
    // A maximized window has only its margins to move in.
    drag(from, {from.x - 5, from.y - 10});
    // Dragging clears the maximized state but keeps the large size; only the dock button brings
    // the standard size back.
    EXPECT_FALSE(debug.isMaximized());
    EXPECT_FALSE(debug.isDocked());
    EXPECT_EQ(debug.size(), maximized);
    // An exact offset is expected only because the move fits: the left edge goes from one margin
    // to 5 less, the bottom from two margins to 10 less. A margin under 5 would let the screen
    // edge stop the drag.
    EXPECT_EQ(debug.getPosition(), (Point{before.x - 5, before.y - 10}));

    click(debug.getDockButton());
    EXPECT_TRUE(debug.isDocked());
    EXPECT_FALSE(debug.getDockButton().isEnabled());
    EXPECT_EQ(debug.size(), standardSize());
    EXPECT_EQ(debug.getPosition(), dockedPlace());
}

TEST_F(DebugWindowTest, MovingAndResizingToEveryEdgeKeepsTheWindowOnTheScreenAndWithinItsSizes) {
    struct Case {
        const char* what;
        int grip;  // 0 title band, 1 lower-left corner, 2 lower-right corner
        int dx;
        int dy;
    };
    // Each offset of 3000 exceeds both screen dimensions, so the drag runs into a limit. As y
    // grows upward, a positive dy at a lower corner raises the bottom edge and shrinks the window,
    // and a negative one grows it. For the width the sign depends on the corner: +3000 shrinks at
    // the left grip and grows at the right.
    const std::vector<Case> cases{
        {"move far left", 0, -3000, 0},        {"move far right", 0, 3000, 0},
        {"move far up", 0, 0, 3000},           {"move far down", 0, 0, -3000},
        {"shrink at the left grip", 1, 3000, 3000},  {"grow at the left grip", 1, -3000, -3000},
        {"shrink at the right grip", 2, -3000, 3000}, {"grow at the right grip", 2, 3000, -3000},
    };
    for (const Case& c : cases) {
        Gui::DebugWindow& debug = openConfirmed();
        // From the middle of the screen, so that every direction has room.
        drag(titleBand(), {SCREEN_WIDTH / 2, SCREEN_HEIGHT - 20});
        // Right in the corners: the "Clear" and "Close" buttons lie just inside them.
        const int inset = 2;
        const Point from = c.grip == 0   ? titleBand()
                           : c.grip == 1 ? Point{debug.left() + inset, debug.bottom() + inset}
                                         : Point{debug.right() - inset, debug.bottom() + inset};
        drag(from, {from.x + c.dx, from.y + c.dy});
        // The first drag has already freed the window; running into an edge must not dock it
        // again.
        EXPECT_FALSE(debug.isDocked()) << c.what;
        expectOnScreen(c.what);
        // rfind with position 0 tests for a prefix. The case's text therefore selects the extra
        // checks, and a new case whose text starts with neither "shrink" nor "grow" gets only the
        // general limits.
        if (std::string(c.what).rfind("shrink", 0) == 0) {
            EXPECT_EQ(debug.size(), (Size{mmToPx(Gui::DebugWindow::MINIMUM_WIDTH_MM),
                                          mmToPx(Gui::DebugWindow::MINIMUM_HEIGHT_MM)}))
                << c.what;
        }
        if (std::string(c.what).rfind("grow", 0) == 0) {
            // Filling the screen means the opposite edges give way too: the title band was dropped
            // at y 780, which puts the top at 782, yet it must end at 800.
            EXPECT_EQ(debug.size(), (Size{SCREEN_WIDTH, SCREEN_HEIGHT})) << c.what;
        }
    }
}

TEST_F(DebugWindowTest, ResizingAtTheLeftGripKeepsTheRightAndTopEdges) {
    Gui::DebugWindow& debug = openConfirmed();
    // Makes room to the left and below, so that the small resize meets no limit and the opposite
    // edges can be expected to stay put.
    drag(titleBand(), {SCREEN_WIDTH / 2, SCREEN_HEIGHT - 20});
    const int right = debug.right();
    const int top = debug.top();
    const Size before = debug.size();
    const Point from{debug.left() + 2, debug.bottom() + 2};

    drag(from, {from.x - 30, from.y - 20});
    // The lower left corner moves 30 to the left and 20 down, so the size grows by exactly 30 and
    // 20.
    EXPECT_EQ(debug.size(), (Size{before.width + 30, before.height + 20}));
    EXPECT_EQ(debug.right(), right);
    EXPECT_EQ(debug.top(), top);
}

TEST_F(DebugWindowTest, ADragStartingOnAPageControlLeavesTheWindowAlone) {
    Gui::DebugWindow& debug = openConfirmed();
    const Size size = debug.size();
    const Point place = debug.getPosition();
    // The window is not reopened between controls, so a shift caused by one would also show in the
    // rounds after it. The maximize button is included because a press on it that is dragged away
    // and released 120 to the left and 120 below must neither move nor maximize the window.
    for (const Gui::Window* control :
         std::vector<const Gui::Window*>{&debug.getConsoleTab().getLines(), &debug.getConsoleTab().getInput(),
                                         &debug.getMaximizeButton()}) {
        const Point from = centreOf(*control);
        driver->pressDragRelease({from, {from.x - 60, from.y - 60}, {from.x - 120, from.y - 120}});
        frame();
        EXPECT_EQ(debug.size(), size) << control->className();
        EXPECT_EQ(debug.getPosition(), place) << control->className();
        EXPECT_TRUE(debug.isDocked());
    }
}

TEST_F(DebugWindowTest, CollapsedOnlyTheButtonTakesPressesAndTheDockedPlaceIsKept) {
    Backdrop backdrop;
    // Built by hand instead of through open(), since the backdrop has to enter the manager before
    // the debug window in order to lie below it.
    manager = makeManager();
    manager->screenResized(SCREEN_WIDTH, SCREEN_HEIGHT);
    backdrop.setSize(SCREEN_WIDTH, SCREEN_HEIGHT);
    // The position is the top left corner and y grows upward, so a top at SCREEN_HEIGHT covers the
    // screen down to 0.
    backdrop.setPosition(0, SCREEN_HEIGHT);
    manager->addChild(&backdrop);
    window = std::make_unique<Gui::DebugWindow>();
    manager->addChild(window.get());
    driver = std::make_unique<kivtest::GuiDriver>(*manager);
    window->show();
    frame();
    click(window->getWarningWindow().getOkButton());
    const Size size = window->size();
    const Point place = window->getPosition();
    // Remembered while expanded: the same point is clicked in both states, and only the collapsed
    // window may let the press through.
    const Point inside = centreOf(window->getConsoleTab().getLines());

    click(window->getCollapseButton());
    ASSERT_TRUE(window->isCollapsed());
    EXPECT_EQ(window->getCollapseButton().getText(), "dbg");
    // Earlier clicks are dropped from the count, so the expected 1 belongs to the next click
    // alone.
    backdrop.presses = 0;
    driver->click(inside.x, inside.y);
    frame();
    EXPECT_EQ(backdrop.presses, 1) << "the press passed to the window below";
    // The position stays the docked one although only the button is left, which lets expanding
    // restore the window without docking it again.
    EXPECT_EQ(window->getPosition(), place);

    click(window->getCollapseButton());
    EXPECT_FALSE(window->isCollapsed());
    EXPECT_EQ(window->getCollapseButton().getText(), "^");
    EXPECT_EQ(window->size(), size);
    EXPECT_EQ(window->getPosition(), place);
    backdrop.presses = 0;
    driver->click(inside.x, inside.y);
    EXPECT_EQ(backdrop.presses, 0) << "expanded, the window takes its presses again";
    // The backdrop is local to this test, while the manager lives until TearDown. It has to be
    // taken out here, or the manager would keep a pointer to a destroyed window.
    manager->removeChild(&backdrop);
}

TEST_F(DebugWindowTest, AScreenSizeChangeRedocksADockedWindowAndKeepsAFreeOneOnTheScreen) {
    Gui::DebugWindow& debug = openConfirmed();
    manager->screenResized(1000, 700);
    frame();
    // Docking is recomputed from the new screen: with a margin of 8 and a width of 400 the place
    // becomes (592, 652).
    EXPECT_EQ(debug.getPosition(), dockedPlace(1000, 700));

    manager->screenResized(SCREEN_WIDTH, SCREEN_HEIGHT);
    frame();
    // Pushed against the right edge, the window would lie outside a screen 700 wide unless the
    // size change moves it back.
    drag(titleBand(), {SCREEN_WIDTH - 10, titleBand().y});
    ASSERT_FALSE(debug.isDocked());
    manager->screenResized(700, 600);
    frame();
    EXPECT_LE(debug.right(), 700);
    EXPECT_GE(debug.left(), 0);
    EXPECT_LE(debug.top(), 600);
    EXPECT_GE(debug.bottom(), 0);
}

TEST_F(DebugWindowTest, TheWarningButtonsKeepTheirProportionsAfterAScaleChange) {
    for (const double hmi : {1.0, 1.5}) {
        SCOPED_TRACE(hmi);
        Gui::DebugWindow& debug = openAtHmiScale(hmi);
        const Gui::Private::WarningWindow& warning = debug.getWarningWindow();
        // Converted inside the loop, after the scale was set, so the unit grows along with the
        // buttons.
        const int b = mmToPx(8.18);
        const int m = warning.getMargin();
        const Gui::TextButton& close = const_cast<Gui::Private::WarningWindow&>(warning).getCloseButton();
        const Gui::TextButton& ok = const_cast<Gui::Private::WarningWindow&>(warning).getOkButton();
        EXPECT_EQ(close.height(), 2 * b);
        EXPECT_EQ(ok.height(), b);
        EXPECT_EQ(close.width(), warning.width() - 2 * m);
        // The buttons stack from the bottom edge. With b 30 and m 8, OK spans 8 to 38 above the
        // edge and the close button 46 to 106.
        EXPECT_EQ(ok.bottom() - warning.bottom(), m);
        EXPECT_EQ(close.bottom() - ok.top(), m);
    }
}

TEST_F(DebugWindowTest, TheWarningTextKeepsAMarginFromTheFrameAtEveryScale) {
    for (const double hmi : {1.0, 1.5}) {
        SCOPED_TRACE(hmi);
        Gui::DebugWindow& debug = openAtHmiScale(hmi);
        Gui::Private::WarningWindow& warning = debug.getWarningWindow();
        const int m = warning.getMargin();
        Gui::FormattedText& text = warning.getText();
        const Gui::Point at = text.getPosition();
        int lines = 0;
        for (const std::unique_ptr<Gui::TextBlock>& block : text.getBlocks()) {
            // Empty blocks carry no visible text, so their boxes say nothing about the margins.
            if (block->getText().empty()) {
                continue;
            }
            ++lines;
            const Gui::TextBlock::Box& box = block->getBox();
            // A block's box is relative to the text and the text's position to the warning, so the
            // sum can be compared with the warning's own width. Vertically the warning's top is 0
            // and lower points are negative: with a margin of 8, a line must start at -8 or below.
            EXPECT_GE(at.x + box.left, 2 * m) << block->getText();
            EXPECT_LE(at.x + box.right, warning.width() - 2 * m) << block->getText();
            EXPECT_LE(at.y + box.top, -m) << block->getText();
        }
        // Keeps the loop from passing without having checked anything, should the text come back
        // with no blocks.
        EXPECT_GE(lines, 7);
    }
}

TEST_F(DebugWindowTest, CommandsAddedThroughTheWindowRunInItsConsole) {
    Gui::DebugWindow& debug = openConfirmed();
    std::vector<std::string> ran;
    // The result tells whether a command of that name was already there. Names are compared
    // without regard to case, so the second call returns true and its handler takes over.
    EXPECT_FALSE(debug.addCommand("toggle-layer", [&ran](const std::string& a) { ran.push_back(a); }, "Toggle."));
    EXPECT_TRUE(debug.addCommand("TOGGLE-LAYER", [&ran](const std::string& a) { ran.push_back("2:" + a); }, "T"));
    enter("Toggle-Layer grid");
    // Only the second handler ran, and its argument arrives in capitals although it was typed as
    // "grid".
    EXPECT_EQ(ran, std::vector<std::string>{"2:GRID"});
}

TEST_F(DebugWindowTest, ADeferredCrashTestRunsAtTheNextUpdateOfTheShownWindowOnly) {
    Gui::DebugWindow& debug = openConfirmed();
    click(debug.getConsoleTab().getInput());
    // Typed without enter(), because that helper draws a frame, and the frame would run the stored
    // command before the next checks could see it waiting.
    driver->type("crashdef stack");
    driver->key(13);
    EXPECT_TRUE(log.contains("Execute command: CRASHDEF STACK"));
    EXPECT_FALSE(log.contains("Stack test print:")) << "stored, not run";

    debug.hide();
    frame();
    frame();
    EXPECT_FALSE(log.contains("Stack test print:")) << "a hidden window is not updated";

    debug.show();
    // The warning is up again after show(), yet the stored command runs: being shown is enough,
    // confirmation is not needed.
    frame();
    EXPECT_TRUE(log.contains("Stack test print:"));
    // Removes the output of the first run, so that a match after the next frame could only come
    // from a second one.
    log.clear();
    frame();
    EXPECT_FALSE(log.contains("Stack test print:")) << "run once";
}

}  // namespace
}  // namespace debugwindowtest
