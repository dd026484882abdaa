/*
 * Checks the vertical slider and the tab bar. A slider keeps a position from 0 to 1 and derives
 * its value from the range, so one group of tests works on bare sliders and compares positions,
 * values and reported changes. The other tests place a window in the manager, draw a frame to lay
 * it out, and drive it with a simulated pointer. The windows are locals of the test body, so they
 * are destroyed before TearDown takes the manager away.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/TabBar.h"
#include "Zava/Graphics/GUI/Components/VerticalSlider.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "tests/Zava/Graphics/GUI/Components/RecordingWindow.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

/// A 160 x 240 screen; the slider under test lies at x 70..90, y 20..220
/// (screen pixels, y up).
class SliderTest : public kivtest::GuiTest {
protected:
    // The screen size is a parameter so that the tab bar fixture can reuse the setup and place()
    // on a wider screen.
    explicit SliderTest(int width = 160, int height = 240) : GuiTest(width, height) {}

    void SetUp() override {
        GuiTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        manager = makeManager();
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
    }

    // The driver was built on the manager and goes first. After a skipped SetUp both are null, and
    // the resets do nothing.
    void TearDown() override {
        driver.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    // x and y give the upper left corner: (70, 220) with size 20 x 200 covers y 20..220. The
    // manager gets a raw pointer and the caller keeps the window; the frame lays it out before the
    // pointer events arrive.
    void place(Gui::Window& window, int x, int y, int width, int height) {
        window.setPosition(x, y);
        window.setSize(width, height);
        manager->addChild(&window);
        drawFrame(*manager);
    }

    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<kivtest::GuiDriver> driver;
};

TEST_F(SliderTest, ValuesAreClampedAndToldAsPositions) {
    // The limits and the step are in range units, while start, position and told are fractions
    // from 0 to 1.
    struct Case {
        std::string name;
        double minimum, maximum, step, start;
        std::function<void(Gui::SliderBase&)> act;
        double position;
        std::vector<double> told;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A step is scaled by the range: 40 of 400 moves the position by 0.1, so 0.5 becomes 0.6 and
    // 0.95 stops at 1. NaN and an empty range, where scaling would divide by zero, both end at 0.
    // The "silently" cases pass false and must report nothing, though the position still changes.
    // A hidden slider ignores steps altogether.
    const std::vector<Case> cases = {
        {"above one", 0, 1, 0.1, 0.0, [](Gui::SliderBase& s) { s.setValue(1.7, true); }, 1.0, {1.0}},
        {"not a number", 0, 1, 0.1, 0.5, [nan](Gui::SliderBase& s) { s.setValue(nan, true); }, 0.0, {0.0}},
        {"below zero silently", 0, 1, 0.1, 0.5, [](Gui::SliderBase& s) { s.setValue(-3, false); }, 0.0, {}},
        {"from range silently", 100, 200, 1, 0.0, [](Gui::SliderBase& s) { s.setValueFromRange(150, false); }, 0.5, {}},
        {"from an empty range", 5, 5, 1, 0.7, [](Gui::SliderBase& s) { s.setValueFromRange(9, true); }, 0.0, {0.0}},
        {"step up to the end", 0, 400, 40, 0.95, [](Gui::SliderBase& s) { s.stepUp(); }, 1.0, {1.0}},
        {"step down to the start", 0, 400, 40, 0.05, [](Gui::SliderBase& s) { s.stepDown(); }, 0.0, {0.0}},
        {"step in the middle", 0, 400, 40, 0.5, [](Gui::SliderBase& s) { s.stepUp(); }, 0.6, {0.6}},
        {"step on an empty range", 3, 3, 1, 0.5, [](Gui::SliderBase& s) { s.stepUp(); }, 0.0, {0.0}},
        {"step while hidden",
         0,
         400,
         40,
         0.5,
         [](Gui::SliderBase& s) {
             s.hide();
             s.stepUp();
         },
         0.5,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gui::VerticalSlider slider(c.minimum, c.maximum, c.step);
        // Set without a report and before the callback is attached, so told holds just what the
        // action causes.
        slider.setValue(c.start, false);
        std::vector<double> told;
        slider.setOnChange([&told](double position) { told.push_back(position); });
        c.act(slider);
        EXPECT_NEAR(slider.getPosition(), c.position, 1e-12);
        // An assertion rather than an expectation, because the loop below indexes both lists with
        // the same i.
        ASSERT_EQ(told.size(), c.told.size());
        for (size_t i = 0; i < told.size(); ++i) {
            EXPECT_NEAR(told[i], c.told[i], 1e-12);
        }
    }
}

TEST_F(SliderTest, TheValueFollowsTheRangeAndSetRangeKeepsThePosition) {
    Gui::VerticalSlider slider(100, 200, 1);
    slider.setValue(0.25, false);
    // 100 + 0.25 x 100 = 125. With the range 0..40 the same position gives 10, so a new range
    // changes the value and not the position.
    EXPECT_DOUBLE_EQ(slider.value(), 125.0);
    slider.setRange(0, 40);
    EXPECT_DOUBLE_EQ(slider.getPosition(), 0.25);
    EXPECT_DOUBLE_EQ(slider.value(), 10.0);
}

TEST_F(SliderTest, TheThumbIsProportionalButNeverShorterThanTheMinimum) {
    struct Case {
        double ratio;
        int length;
    };
    // On a track of 200 px the ratio 0.5 gives 100 px. 0.1 gives 20 px or the minimum, whichever
    // is greater, and 0.01 would give 2 px, so the minimum applies.
    const std::vector<Case> cases = {
        {0.5, 100},
        {0.1, std::max(20, mmToPx(Gui::VerticalSlider::MIN_THUMB_MM))},
        {0.01, mmToPx(Gui::VerticalSlider::MIN_THUMB_MM)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        Gui::VerticalSlider slider(0, 1, 0.1);
        slider.setSize(20, 200);
        slider.setThumbLengthRatio(c.ratio);
        // This slider is in no manager and no frame is drawn, so the test has to ask for the
        // layout itself.
        slider.layoutIfDirty();
        EXPECT_EQ(slider.getThumbLength(), c.length);
        EXPECT_GE(slider.getThumbLength(), mmToPx(Gui::VerticalSlider::MIN_THUMB_MM));
        EXPECT_EQ(slider.getTrackLength(), 200);
        slider.setValue(0.0, false);
        EXPECT_EQ(slider.getThumbTop(), -1);
        slider.setValue(1.0, false);
        // Thumb positions are measured downward from the slider's top as negative numbers. A thumb
        // of 100 px at the end has its top at -100, so its lower end meets the end of the track at
        // -200.
        EXPECT_EQ(slider.getThumbTop() - slider.getThumbLength(), -200);
    }
}

TEST_F(SliderTest, AThumbDraggedPastTheLowerEndFollowsAsSoonAsThePointerTurns) {
    Gui::VerticalSlider slider(0, 1000, 1);
    slider.setThumbLengthRatio(0.1);
    place(slider, 70, 220, 20, 200);
    const int travel = slider.getTrackLength() - slider.getThumbLength();
    // 200 px of track less a thumb of 20 px. The expected positions below divide by this number,
    // so the test stops here if the minimum thumb length gives another one.
    ASSERT_EQ(travel, 180);
    ASSERT_TRUE(driver->press(80, 210).handled);
    EXPECT_TRUE(slider.isPressed());
    EXPECT_FALSE(slider.isContentDrag());
    // 90 px down from the press is 90 / 180 = 0.5 of the travel.
    driver->dragTo(80, 120);
    EXPECT_DOUBLE_EQ(slider.getPosition(), 0.5);
    driver->dragTo(80, 30);
    EXPECT_DOUBLE_EQ(slider.getPosition(), 1.0);
    // The pointer goes 50 px beyond the point where the thumb stopped. The drag must stay handled
    // even below the screen.
    for (int y = 29; y >= -20; --y) {
        EXPECT_TRUE(driver->dragTo(80, y).handled);
    }
    EXPECT_DOUBLE_EQ(slider.getPosition(), 1.0);
    driver->dragTo(80, -19);  // the turn: still at the end, the drag starts afresh from here
    EXPECT_DOUBLE_EQ(slider.getPosition(), 1.0);
    driver->dragTo(80, -18);
    // One pixel back moves the thumb by one pixel. If the drag were still measured from the press
    // point, the thumb would rest at the end until the pointer came back above y 30.
    EXPECT_DOUBLE_EQ(slider.getPosition(), 1.0 - 1.0 / travel);
    driver->release(80, -18);
    EXPECT_FALSE(slider.isPressed());
}

TEST_F(SliderTest, AThumbDraggedPastTheUpperEndFollowsAtOnceOnTheWayBack) {
    Gui::VerticalSlider slider(0, 1000, 1);
    slider.setThumbLengthRatio(0.1);
    place(slider, 70, 220, 20, 200);
    slider.setValue(0.5, false);
    // At 0.5 the thumb covers about y 110..130, so this press grabs it. The drag up to 210 uses
    // the remaining 90 px of travel and reaches 0.
    driver->press(80, 120);
    driver->dragTo(80, 210);
    EXPECT_DOUBLE_EQ(slider.getPosition(), 0.0);
    driver->dragTo(80, 260);
    driver->dragTo(80, 259);
    driver->dragTo(80, 258);
    // 259 is the turn, where the drag starts afresh, and 258 is one pixel of the 180 px travel
    // further down.
    EXPECT_DOUBLE_EQ(slider.getPosition(), 1.0 / 180);
}

TEST_F(SliderTest, AThumbAsLongAsTheTrackStaysFiniteAndDoesNotMove) {
    Gui::VerticalSlider slider(0, 100, 1);
    // The thumb fills the track and leaves a travel of 0, so turning pixels into a position would
    // divide by zero. The position must stay at 0 and the callback silent.
    slider.setThumbLengthRatio(1.0);
    place(slider, 70, 220, 20, 200);
    std::vector<double> told;
    slider.setOnChange([&told](double position) { told.push_back(position); });
    driver->press(80, 150);
    driver->dragTo(80, 100);
    driver->dragTo(80, 300);
    EXPECT_TRUE(std::isfinite(slider.getPosition()));
    EXPECT_DOUBLE_EQ(slider.getPosition(), 0.0);
    EXPECT_TRUE(told.empty());
}

TEST_F(SliderTest, APressInTheGrabAreaStartsAContentDragAndOutsideDoesNothing) {
    Gui::VerticalSlider slider(0, 400, 15);
    place(slider, 70, 220, 20, 200);
    // The area is given relative to the slider, which starts at x 70, so it lies wholly to the
    // slider's left.
    slider.setGrabArea(-40, 0, 40, 200);  // screen x 30..70
    slider.setValue(0.5, false);

    // A press that misses both the slider and its grab area must not start a drag, so the move
    // that follows changes nothing.
    EXPECT_FALSE(driver->press(10, 100).handled);
    EXPECT_FALSE(slider.isPressed());
    driver->dragTo(10, 80);
    EXPECT_DOUBLE_EQ(slider.getPosition(), 0.5);
    driver->release(10, 80);

    EXPECT_TRUE(driver->press(40, 100).handled);
    EXPECT_TRUE(slider.isPressed());
    EXPECT_TRUE(slider.isContentDrag());
    driver->dragTo(40, 90);  // content dragged down moves towards the minimum
    // In a content drag one pixel is one unit of the range, whatever the thumb length: 10 px down
    // from the press takes 200 to 190. The next point is 10 px above the press and gives 210, so
    // movement counts from the press point.
    EXPECT_DOUBLE_EQ(slider.value(), 190.0);
    driver->dragTo(40, 110);
    EXPECT_DOUBLE_EQ(slider.value(), 210.0);
    driver->release(40, 110);
    EXPECT_FALSE(slider.isPressed());
}

/// A 320 x 120 screen; the tab bar lies at x 10..310, y 80..110.
class TabBarTest : public SliderTest {
protected:
    TabBarTest() : SliderTest(320, 120) {}
};

TEST_F(TabBarTest, ThreeTabsShareTheWidthWithOnePixelOverlaps) {
    Gui::TabBar bar;
    EXPECT_EQ(bar.className(), "TabBar");
    for (const char* title : {"One", "Two", "Three"}) {
        // A tab may come without a page; this test needs the buttons alone.
        bar.addTab(title, nullptr);
    }
    place(bar, 10, 110, 300, 30);
    ASSERT_EQ(bar.tabCount(), 3);
    int widest = 0;
    int narrowest = 1000;
    for (int i = 0; i < 3; ++i) {
        const Gui::TextButton& tab = *bar.tab(i);
        EXPECT_EQ(tab.height(), 30);
        EXPECT_EQ(tab.getPosition().y, 0);
        widest = std::max(widest, tab.width());
        narrowest = std::min(narrowest, tab.width());
        if (i > 0) {
            const Gui::TextButton& previous = *bar.tab(i - 1);
            EXPECT_EQ(tab.getPosition().x, previous.getRightInParent() - 1);
        }
    }
    EXPECT_EQ(bar.tab(0)->getPosition().x, 0);
    EXPECT_EQ(bar.tab(2)->getRightInParent(), 300);
    // Two overlaps of one pixel make the three widths add up to 302, which does not divide by 3,
    // so they may differ by one pixel.
    EXPECT_LE(widest - narrowest, 1);
}

TEST_F(TabBarTest, AClickSwitchesThePagesAndTellsTheOwnerEveryTime) {
    Gui::TabBar bar;
    RecordingWindow pages[3];
    for (RecordingWindow& page : pages) {
        // The pages lie at y 50..60, below the bar at 80..110, so they cannot cover the tabs that
        // are clicked.
        page.setPosition(0, 60);
        page.setSize(10, 10);
        manager->addChild(&page);
    }
    bar.addTab("One", &pages[0]);
    bar.addTab("Two", &pages[1]);
    bar.addTab("Three", &pages[2]);
    std::vector<int> selected;
    bar.setOnSelect([&selected](int index) { selected.push_back(index); });
    place(bar, 10, 110, 300, 30);
    const Gui::TextButton& second = *bar.tab(1);
    // The tab's x is relative to the bar, which starts at screen x 10.
    const int x = 10 + second.getPosition().x + second.width() / 2;

    driver->click(x, 95);
    EXPECT_EQ(bar.getSelectedTab(), 1);
    EXPECT_FALSE(pages[0].isVisible());
    EXPECT_TRUE(pages[1].isVisible());
    EXPECT_FALSE(pages[2].isVisible());
    EXPECT_TRUE(pages[1].isFocused());
    driver->click(x, 95);
    // The second click hits the tab that is already selected and is reported all the same.
    EXPECT_EQ(selected, (std::vector<int>{1, 1}));

    // Neither index exists. The selection, the pages and the callback must all stay as they were.
    bar.setSelectedTab(5, true);
    bar.setSelectedTab(-1, true);
    EXPECT_EQ(bar.getSelectedTab(), 1);
    EXPECT_EQ(selected, (std::vector<int>{1, 1}));
    EXPECT_TRUE(pages[1].isVisible());

    // With false the pages switch but the owner is not told, so the list keeps its two entries.
    bar.setSelectedTab(2, false);
    EXPECT_TRUE(pages[2].isVisible());
    EXPECT_FALSE(pages[1].isVisible());
    EXPECT_EQ(selected, (std::vector<int>{1, 1}));
    bar.setSelectedTab(0, true);
    EXPECT_EQ(selected, (std::vector<int>{1, 1, 0}));
    drawFrame(*manager);
    EXPECT_TRUE(bar.tab(0)->isSelected());
    EXPECT_FALSE(bar.tab(1)->isSelected());
}

TEST_F(TabBarTest, OutOfRangeTabOperationsAreIgnoredAndRemovalLeavesThePages) {
    Gui::TabBar bar;
    RecordingWindow page;
    bar.addTab("One", &page);
    EXPECT_TRUE(bar.isTabEnabled(0));
    EXPECT_FALSE(bar.isTabEnabled(1));
    EXPECT_FALSE(bar.isTabEnabled(-1));
    // Tab 3 does not exist, and the call must pass without effect. The next one disables the only
    // tab there is.
    bar.setTabEnabled(3, false);
    bar.setTabEnabled(0, false);
    EXPECT_FALSE(bar.isTabEnabled(0));
    // Removing the buttons must also bring the tab count to 0, or later calls would index tabs
    // that are gone. The page is a window of its own without a parent, and it stays with the test.
    bar.removeAllChildren();
    EXPECT_EQ(bar.tabCount(), 0);
    EXPECT_TRUE(bar.children().empty());
    EXPECT_EQ(page.getParent(), nullptr);
}

}  // namespace
