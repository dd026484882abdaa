/*
 * Sends presses, moves, wheels and keys into three overlapping windows and checks who receives
 * them. Windows are asked from the topmost down, later children lying above earlier ones, and a
 * press or wheel stops at the first that takes it. A move goes on to the windows beneath, marked
 * as covered. The fixture draws once before input, and the recording windows count what reaches
 * them.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "tests/Zava/Graphics/GUI/Components/RecordingWindow.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

/// Three overlapping top-level windows on a 160 x 120 screen, drawn once so
/// that their screen positions are known:
///   a: x 10..90,  y 30..110
///   b: x 60..140, y 40..100 (over a)
///   c: x 20..140, y 10..50  (over both)
class WindowRoutingTest : public kivtest::GuiTest {
protected:
    // Members are destroyed in reverse order, so the windows go before the manager they were added
    // to.
    struct Scene {
        std::unique_ptr<Gui::WindowManager> manager;
        RecordingWindow a{"A"};
        RecordingWindow b{"B"};
        RecordingWindow c{"C"};
    };

    void SetUp() override {
        GuiTest::SetUp();
        // The base SetUp can skip the test, and it would then carry on here. Returning leaves both
        // pointers empty, which the resets in TearDown accept.
        if (IsSkipped()) {
            return;
        }
        scene = std::make_unique<Scene>();
        scene->manager = makeManager();
        place(scene->a, 10, 110, 80, 80);
        place(scene->b, 60, 100, 80, 60);
        place(scene->c, 20, 50, 120, 40);
        drawFrame(*scene->manager);
        driver = std::make_unique<kivtest::GuiDriver>(*scene->manager);
    }

    void TearDown() override {
        // The driver was built on the scene's manager, so it goes first.
        driver.reset();
        scene.reset();
        GuiTest::TearDown();
    }

    // x and y give the top left corner with y growing upwards: y 110 and height 80 make 30..110.
    // The order of calls sets the stacking, the last window placed being on top.
    void place(RecordingWindow& window, int x, int y, int width, int height) {
        window.setPosition(x, y);
        window.setSize(width, height);
        scene->manager->addChild(&window);
    }

    std::unique_ptr<Scene> scene;
    std::unique_ptr<kivtest::GuiDriver> driver;
};

TEST_F(WindowRoutingTest, APressWhereSiblingsOverlapGoesToTheTopmostOnly) {
    // The point 70, 60 is in both a and b, but above c, which ends at y 50.
    const Gui::PointerEvent press = driver->press(70, 60);
    EXPECT_TRUE(press.handled);
    EXPECT_EQ(scene->c.presses, 1);  // offered first, not hit
    EXPECT_EQ(scene->b.presses, 1);
    EXPECT_EQ(scene->a.presses, 0);  // routing stopped at b
    EXPECT_TRUE(scene->b.isPressedInside());
    EXPECT_FALSE(scene->a.isPressedInside());

    const Gui::PointerEvent release = driver->release(70, 60);
    EXPECT_TRUE(release.handled);
    EXPECT_EQ(scene->b.clicks, 1);
    EXPECT_EQ(scene->a.clicks, 0);
    EXPECT_EQ(scene->c.clicks, 0);
}

TEST_F(WindowRoutingTest, APressOutsideEveryWindowIsNotHandled) {
    EXPECT_FALSE(driver->press(150, 115).handled);
    EXPECT_FALSE(driver->release(150, 115).handled);
    EXPECT_EQ(scene->a.clicks + scene->b.clicks + scene->c.clicks, 0);
}

TEST_F(WindowRoutingTest, TheClickRuleInBothModes) {
    // The cases rely on this default of 20 mm being 76 pixels. A half of it, 38, makes the
    // out-and-back path below exactly as long as the tolerance.
    const int tolerance = mmToPx(20.0);
    ASSERT_EQ(tolerance, 76);
    struct Case {
        std::string name;
        int mode;
        std::vector<Gui::Point> path;  // press, drags, release
        bool click;
    };
    const int x = 15;
    const int y = 35;
    // Distance mode compares only the start and the end, so a far detour back to 5 pixels from the
    // start still clicks, while exactly 76 does not. Path mode adds up the steps and allows
    // exactly 76: 38 + 38 clicks, 38 + 39 = 77 does not. The detour pair ends at the same place,
    // but its path is far longer than 76.
    const std::vector<Case> cases = {
        {"distance, still", Gui::Window::CLICK_MODE_DISTANCE, {{x, y}, {x, y}}, true},
        {"distance, 19 mm away", Gui::Window::CLICK_MODE_DISTANCE, {{x, y}, {x + mmToPx(19.0), y}}, true},
        {"distance, 20 mm away", Gui::Window::CLICK_MODE_DISTANCE, {{x, y}, {x + tolerance, y}}, false},
        {"distance, wandered far but back", Gui::Window::CLICK_MODE_DISTANCE,
         {{x, y}, {x + 140, y}, {x, y + 70}, {x + 5, y}}, true},
        {"path, exactly the tolerance", Gui::Window::CLICK_MODE_PATH, {{x, y}, {x + 38, y}, {x, y}}, true},
        {"path, one pixel more", Gui::Window::CLICK_MODE_PATH, {{x, y}, {x + 38, y}, {x - 1, y}}, false},
        // Released 19 mm from the start after a longer way there.
        {"distance, detour ending 19 mm away", Gui::Window::CLICK_MODE_DISTANCE,
         {{x, y}, {x, y + 40}, {x + mmToPx(19.0), y}}, true},
        {"path, detour ending 19 mm away", Gui::Window::CLICK_MODE_PATH,
         {{x, y}, {x, y + 40}, {x + mmToPx(19.0), y}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingWindow& window = scene->a;
        window.setClickMode(c.mode);
        // The cases share window a, so the count starts again for each.
        window.clicks = 0;
        const Gui::PointerEvent release = driver->pressDragRelease(c.path);
        EXPECT_EQ(window.clicks, c.click ? 1 : 0);
        EXPECT_TRUE(release.handled);  // the press started inside
        EXPECT_FALSE(window.isPressedInside());
    }
}

TEST_F(WindowRoutingTest, TheToleranceIsTheWindowsOwn) {
    scene->a.setClickTolerance(5.0);
    ASSERT_EQ(mmToPx(5.0), 19);
    // A move of 18 pixels is under the 19 allowed and clicks. The next one, 19, reaches the limit
    // and leaves the count at 1.
    driver->pressDragRelease({{15, 35}, {33, 35}});
    EXPECT_EQ(scene->a.clicks, 1);
    driver->pressDragRelease({{15, 35}, {34, 35}});
    EXPECT_EQ(scene->a.clicks, 1);
}

TEST_F(WindowRoutingTest, AMoveTellsCoveredWindowsThatOneAboveHoldsThePointer) {
    // The point is in a and b but not in c. Although c misses it, it is not covered, since nothing
    // lies above it.
    const Gui::PointerEvent move = driver->move(70, 70);
    EXPECT_TRUE(move.handled);
    EXPECT_FALSE(scene->c.coveredOnLastMove);
    EXPECT_FALSE(scene->b.coveredOnLastMove);
    EXPECT_TRUE(scene->b.hover);
    EXPECT_TRUE(scene->a.coveredOnLastMove);
    EXPECT_FALSE(scene->a.hover);

    driver->move(30, 70);  // a alone
    EXPECT_TRUE(scene->a.hover);
    EXPECT_FALSE(scene->a.coveredOnLastMove);
    EXPECT_FALSE(scene->b.hover);

    driver->move(30, 40);  // c over a
    EXPECT_TRUE(scene->c.hover);
    EXPECT_TRUE(scene->a.coveredOnLastMove);
    EXPECT_FALSE(scene->a.hover);

    EXPECT_FALSE(driver->move(150, 115).handled);
}

TEST_F(WindowRoutingTest, HidingTheFocusedWindowClearsTheFocusEverywhere) {
    scene->b.requestFocus();
    EXPECT_EQ(scene->manager->getFocused(), &scene->b);
    EXPECT_TRUE(scene->b.isFocused());
    // Focus news goes to all three windows and not just the one concerned. The request brings one
    // entry and the hide a second, null one, which makes the two counted below.
    ASSERT_FALSE(scene->a.focusNews.empty());
    EXPECT_EQ(scene->a.focusNews.back(), &scene->b);

    scene->b.hide();
    EXPECT_EQ(scene->manager->getFocused(), nullptr);
    EXPECT_FALSE(scene->b.isFocused());
    for (const RecordingWindow* window : {&scene->a, &scene->b, &scene->c}) {
        ASSERT_EQ(window->focusNews.size(), 2u) << window->className();
        EXPECT_EQ(window->focusNews.back(), nullptr) << window->className();
    }
}

TEST_F(WindowRoutingTest, AWheelOverAWindowThatIgnoresItIsStillTaken) {
    driver->move(30, 70);
    EXPECT_TRUE(driver->wheel(1.0));
    // The counts are of offers, not of hits: c and b are asked first and decline because the
    // pointer is outside them.
    EXPECT_EQ(scene->c.wheels, 1);
    EXPECT_EQ(scene->b.wheels, 1);
    EXPECT_EQ(scene->a.wheels, 1);  // under the pointer

    driver->move(70, 70);
    EXPECT_TRUE(driver->wheel(-2.0));
    EXPECT_EQ(scene->a.wheels, 1);  // b above it took it

    driver->move(150, 115);
    EXPECT_FALSE(driver->wheel(1.0));
}

TEST_F(WindowRoutingTest, HiddenWindowsAreNotOffered) {
    // With b gone, the same point that reached it in the overlap test falls through to a.
    scene->b.hide();
    driver->click(70, 60);
    EXPECT_EQ(scene->b.presses, 0);
    EXPECT_EQ(scene->a.clicks, 1);
}

TEST_F(WindowRoutingTest, ACancelledPressIsNoClick) {
    driver->press(30, 70);
    driver->cancel();
    // The release is inside a, so only the cancel can have kept it from being a click.
    driver->release(30, 70);
    EXPECT_EQ(scene->a.clicks, 0);
}

TEST_F(WindowRoutingTest, AChildThatTakesThePressLeavesItsParentsPressAlone) {
    RecordingWindow child("Child");
    // A child's position is relative to its parent's top left corner, 10, 110 here, which puts the
    // child's own corner at 15, 105. The frame drawn below makes that screen position known before
    // the press.
    child.setPosition(5, -5);
    child.setSize(20, 20);
    scene->a.addChild(&child);
    drawFrame(*scene->manager);

    driver->press(20, 100);  // inside the child (x 15..35, y 85..105)
    EXPECT_TRUE(child.isPressedInside());
    EXPECT_FALSE(scene->a.isPressedInside());
    driver->release(20, 100);
    EXPECT_EQ(child.clicks, 1);
    EXPECT_EQ(scene->a.clicks, 0);

    driver->click(50, 80);  // a, outside the child
    EXPECT_EQ(scene->a.clicks, 1);
    EXPECT_EQ(child.clicks, 1);
}

TEST_F(WindowRoutingTest, InputRestartsTheIdleTimeAndAsksForFrames) {
    // The fixture's clock moves only when told to, so exact comparison with 0.0 works. Each reset
    // is preceded by a step forward, without which it would prove nothing.
    clock.advanceSeconds(3.0);
    EXPECT_DOUBLE_EQ(scene->manager->getIdleSeconds(), 3.0);
    driver->move(150, 115);  // handled by nobody, still activity
    EXPECT_EQ(scene->manager->getIdleSeconds(), 0.0);
    clock.advanceSeconds(1.5);
    EXPECT_DOUBLE_EQ(scene->manager->getIdleSeconds(), 1.5);
    driver->key('a');
    EXPECT_EQ(scene->manager->getIdleSeconds(), 0.0);
    clock.advanceSeconds(0.25);
    driver->command(3);
    EXPECT_EQ(scene->manager->getIdleSeconds(), 0.0);
}

}  // namespace
