/*
 * Draws the time bar alone at a fixed clock time and checks the picture, whole and at single
 * pixels. The fixture builds a window manager holding one bar; each test then changes a slider or
 * presses the clock, draws again through the manager and reads the target. Which times have data
 * comes from the fixture's set, which the delegate's callback looks in, so the set is filled
 * before updateValidity is called.
 */
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "screens/map/TimeBar.h"
#include "tests/support/FakeTime.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>

namespace {

// Scales each channel from 0..1 to 0..255; adding 0.5 before the cast rounds instead of cutting
// off, so 0.5 gives 128 and not 127. Alpha is fixed at 255 to match asOpaque.
std::array<int, 4> opaqueColour(const Color& color) {
    return {static_cast<int>(color.r * 255.0f + 0.5f), static_cast<int>(color.g * 255.0f + 0.5f),
            static_cast<int>(color.b * 255.0f + 0.5f), 255};
}

// Drops the alpha stored in the target, so that nearColor judges red, green and blue only.
std::array<std::uint8_t, 4> asOpaque(std::array<std::uint8_t, 4> pixel) {
    pixel[3] = 255;
    return pixel;
}

constexpr int kWidth = 640;
constexpr int kHeight = 64;
/// 2026-12-11 11:04:00 UTC.
constexpr std::int64_t kRenderTime = 1796987040;

class TimeBarRenderTest : public kivtest::GuiTest {
protected:
    TimeBarRenderTest() : GuiTest(kWidth, kHeight) {}

    void SetUp() override {
        GuiTest::SetUp();
        manager = makeManager();
        bar = std::make_unique<Gui::TimeBar>();
        bar->setSize(kWidth, bar->getBarHeight());
        bar->setPosition(0, bar->getBarHeight());
        manager->addChild(bar.get());
        delegate.setObservationData([this](std::int64_t t) { return data.count(t) != 0; });
        drawFrame(*manager, 0.1);
    }
    void TearDown() override {
        bar.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    // Constructed with the fixture, so the clock already stands at kRenderTime when SetUp builds
    // the bar.
    kivtest::FakeTime time{kRenderTime};
    std::set<std::int64_t> data;
    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<Gui::TimeBar> bar;
};

TEST_F(TimeBarRenderTest, ForecastSliderWithTwoIntervalsWithoutData) {
    Gui::ForecastsSliderWindow& forecasts = bar->getForecastsSlider();
    for (int i = 0; i < 8; ++i) {
        forecasts.setIntervalValid(i, i != 5 && i != 6);
    }
    forecasts.selectInterval(3, false);
    drawFrame(*manager, 0.1);
    const int x = forecasts.screenXOf(3.5);
    // y grows upwards, so this is the slider's bottom edge plus its margin and two pixels. The 3.5
    // above is the middle of interval 3.
    const int thumbY = forecasts.top() - forecasts.height() + forecasts.getMargin() + 2;
    EXPECT_TRUE(kivtest::nearColor(asOpaque(pixel(x, thumbY)), opaqueColour(NamedColors::white), 8))
        << "the thumb fills the selected interval";
    kivtest::expectRendering(target(), "timebar-forecast-selected", {4, 0.003});
}

TEST_F(TimeBarRenderTest, ObservationSliderWithNowcast) {
    Gui::ObservationsSliderWindow& observations = bar->getObservationsSlider();
    observations.setExtended(true);
    // Point 36 is now, so the data runs 8 five-minute steps, 40 minutes, past it; the thumb must
    // still stop at 36.
    for (int point = 0; point <= 44; ++point) {
        data.insert(observations.pointTime(point));
    }
    observations.updateValidity(1, true);
    drawFrame(*manager, 0.1);
    drawFrame(*manager, 0.1);
    ASSERT_EQ(observations.currentInterval(), 36);
    kivtest::expectRendering(target(), "timebar-observation-nowcast", {4, 0.003});
}

TEST_F(TimeBarRenderTest, APressedClockTakesTheClickColour) {
    Gui::ClockWindow& clock = bar->getClockWindow();
    kivtest::GuiDriver driver(*manager);
    driver.press(clock.left() + clock.width() / 2, clock.top() - clock.height() / 2);
    drawFrame(*manager, 0.1);
    EXPECT_TRUE(kivtest::nearColor(asOpaque(pixel(clock.left() + 2, clock.top() - clock.height() / 2)),
                                   opaqueColour(GuiColors::dlsPanelBackground), 8));
    // The leftmost column is the border line, while two pixels further in is already the fill.
    EXPECT_TRUE(kivtest::nearColor(asOpaque(pixel(clock.left(), clock.top() - clock.height() / 2)),
                                   opaqueColour(GuiColors::clockClick), 40))
        << "the border line";
    kivtest::expectRendering(target(), "clock-pressed", {4, 0.003});
    driver.release(clock.left() + clock.width() / 2, clock.top() - clock.height() / 2);
}

}  // namespace
