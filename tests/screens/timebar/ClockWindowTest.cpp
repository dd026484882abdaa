/*
 * Runs the clock window on a fake time and on chosen frame times, and checks its texts, its
 * blinking colon and its response to the mouse. Two clocks are at work: the hour and date follow
 * FakeTime, while the blink follows the seconds passed to update.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "screens/timebar/ClockWindow.h"
#include "tests/support/FakeTime.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>

namespace {

// tm counts years from 1900 and months from 0, so December 2026 is stored as 126 and 11. timegm
// reads the fields as UTC, whereas mktime would apply the machine's time zone.
std::int64_t clockUtc(int year, int month, int day, int hour, int minute, int second) {
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    return static_cast<std::int64_t>(timegm(&fields));
}

class ClockWindowTest : public kivtest::GuiTest {
protected:
    ClockWindowTest() : GuiTest(200, 100) {}

    void SetUp() override {
        GuiTest::SetUp();
        manager = makeManager();
        clockWindow = std::make_unique<Gui::ClockWindow>();
        clockWindow->setSize(2 * mmToPx(10.0) - 1, 60);
        clockWindow->setPosition(20, 80);
        manager->addChild(clockWindow.get());
    }
    void TearDown() override {
        clockWindow.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    // One second before the new year, so a single advance changes every shown text at once.
    kivtest::FakeTime time{clockUtc(2026, 12, 31, 23, 59, 59)};
    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<Gui::ClockWindow> clockWindow;
};

TEST_F(ClockWindowTest, TheNewYearArrivesOnTheNextFrame) {
    drawFrame(*manager, 0.1);
    EXPECT_EQ(clockWindow->hoursText(), "23");
    EXPECT_EQ(clockWindow->minutesText(), "59z");
    EXPECT_EQ(clockWindow->dateText(), "31 DEC");
    time.advance(1);
    drawFrame(*manager, 0.1);
    EXPECT_EQ(clockWindow->hoursText(), "00");
    EXPECT_EQ(clockWindow->minutesText(), "00z");
    EXPECT_EQ(clockWindow->dateText(), "1 JAN");
}

TEST_F(ClockWindowTest, TheColonBlinksOnTheFrameTime) {
    EXPECT_TRUE(clockWindow->isColonVisible());
    // The steps add up to 2.5, 2.9 and 3.1 seconds. The phase of 0.5 shows that two whole seconds
    // were dropped; the colon stays hidden at 2.9 and returns once the third second has passed.
    clockWindow->update(2.5);
    EXPECT_FALSE(clockWindow->isColonVisible());
    EXPECT_DOUBLE_EQ(clockWindow->blinkPhase(), 0.5);
    clockWindow->update(0.4);
    EXPECT_FALSE(clockWindow->isColonVisible());
    clockWindow->update(0.2);
    EXPECT_TRUE(clockWindow->isColonVisible());
}

TEST_F(ClockWindowTest, APressShowsTheClickColourUntilItMovesTooFarAndThenDoesNotClick) {
    int clicks = 0;
    clockWindow->setClickCallback([&clicks] { ++clicks; });
    drawFrame(*manager);
    kivtest::GuiDriver driver(*manager);
    const int x = clockWindow->left() + 10;
    const int y = clockWindow->top() - 10;
    driver.press(x, y);
    EXPECT_EQ(clockWindow->currentColour(), GuiColors::clockClick);
    // The window is just under 20 mm wide, so a drag of 25 mm also ends beyond its right edge. The
    // colour returns while the button is still held, before the release.
    driver.dragTo(x + mmToPx(25.0), y);
    EXPECT_EQ(clockWindow->currentColour(), GuiColors::clock);
    driver.release(x + mmToPx(25.0), y);
    EXPECT_EQ(clicks, 0);

    driver.click(x, y);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(clockWindow->isFocused());
}

}  // namespace
