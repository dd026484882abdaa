/*
 * Checks how the time bar divides its width between an observation slider, a clock and a forecast
 * slider, and how the sliders' actions reach the controller. Layout tests set a size, call layout
 * and read the children's places; the others act on a slider and count the calls recorded by the
 * fixture's delegate. That record is shared, so it is cleared before the actions whose calls are
 * counted.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "screens/map/TimeBar.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

class TimeBarTest : public kivtest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        owned = std::make_unique<Gui::TimeBar>();
        // Drops whatever was recorded while the bar was being built.
        delegate.clear();
    }
    void TearDown() override {
        owned.reset();
        GuiTest::TearDown();
    }

    // Built after the fixture's reset, so that its text style takes this test's fonts.
    std::unique_ptr<Gui::TimeBar> owned;
    Gui::TimeBar& bar() { return *owned; }
};

TEST_F(TimeBarTest, SlidersAndClockArePlacedByTheWidth) {
    const int c = mmToPx(10.0);
    for (const int width : {1280, 1001, 2 * c, 2 * c + 1}) {
        SCOPED_TRACE(width);
        bar().setSize(width, 40);
        bar().layout();
        // With c = 50 and a width of 1001, q is 450: the observations cover 0 to 451, the clock
        // 451 to 549 and the forecasts 549 to 1000. The clock shares a pixel column with each
        // neighbour, or two with the forecasts when the width is even, so no gap opens.
        const int q = (width - 2 * c) / 2;
        const Gui::Window& observations = bar().getObservationsSlider();
        const Gui::Window& clock = bar().getClockWindow();
        const Gui::Window& forecasts = bar().getForecastsSlider();
        EXPECT_EQ(observations.getPosition(), (Gui::Point{0, 0}));
        EXPECT_EQ(observations.size(), (Gui::Size{q + 2, 40}));
        EXPECT_EQ(clock.getPosition(), (Gui::Point{q + 1, 0}));
        EXPECT_EQ(clock.size(), (Gui::Size{2 * c - 1, 40}));
        EXPECT_EQ(forecasts.getPosition(), (Gui::Point{width - q - 2, 0}));
        EXPECT_EQ(forecasts.size(), (Gui::Size{q + 2, 40}));
    }
}

TEST_F(TimeBarTest, ABarNarrowerThanTheClockGivesNoNegativeWidth) {
    // At these widths q is negative, and q + 2 would be a negative slider width unless it were
    // limited. The sliders are laid out as well, since their own layout has to cope with so little
    // room.
    for (const int width : {0, 10, 2 * mmToPx(10.0) - 5}) {
        SCOPED_TRACE(width);
        bar().setSize(width, 40);
        bar().layout();
        bar().getObservationsSlider().layout();
        bar().getForecastsSlider().layout();
        EXPECT_GE(bar().getObservationsSlider().width(), 0);
        EXPECT_GE(bar().getForecastsSlider().width(), 0);
        EXPECT_GE(bar().getClockWindow().width(), 0);
    }
}

TEST_F(TimeBarTest, TheClockIsDrawnLastOverTheSliders) {
    ASSERT_EQ(bar().children().size(), 3u);
    EXPECT_EQ(bar().children().back(), &bar().getClockWindow());
}

TEST_F(TimeBarTest, AForecastSelectionIsReportedExceptWhenTheSliderIsInactive) {
    struct Case {
        int mode;
        std::size_t calls;
    };
    for (const Case& c : {Case{Gui::TimeSliderWindow::ACTIVE, 1}, Case{Gui::TimeSliderWindow::FIXED, 1},
                          Case{Gui::TimeSliderWindow::INACTIVE, 0}}) {
        SCOPED_TRACE(c.mode);
        bar().getForecastsSlider().setMode(c.mode);
        // Cleared after the mode change, so that the count covers the selection alone.
        delegate.clear();
        bar().getForecastsSlider().selectInterval(2, true);
        EXPECT_EQ(static_cast<std::size_t>(delegate.count("SetForecastTime")), c.calls);
    }
}

TEST_F(TimeBarTest, TheDataQueryPassesTheControllersAnswerOn) {
    delegate.setObservationData([](std::int64_t time) { return time == 1700000000; });
    bar().getObservationsSlider().updateValidity(1, true);
    EXPECT_EQ(delegate.count("UpdateProductTimes"), 37);
    EXPECT_FALSE(bar().stopObservationPlayback()) << "no playback ran";
}

TEST_F(TimeBarTest, TheBarIsAsHighAsTheObservationSliderPrefers) {
    EXPECT_EQ(bar().getBarHeight(), bar().getObservationsSlider().preferredHeight());
    EXPECT_GT(bar().getBarHeight(), mmToPx(8.0));
}

}  // namespace
