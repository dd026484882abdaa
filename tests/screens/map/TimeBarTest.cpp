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
    bar().setSize(2 * c, 40);
    bar().layout();
    EXPECT_EQ(bar().getObservationsSlider().width(), 2);
}

TEST_F(TimeBarTest, TheClockIsDrawnLastOverTheSliders) {
    ASSERT_EQ(bar().children().size(), 3u);
    EXPECT_EQ(bar().children().back(), &bar().getClockWindow());
}

TEST_F(TimeBarTest, AnObservationIntervalReachesTheControllerOnlyInObservationMode) {
    struct Case {
        int mode;
        Calls calls;
    };
    for (const Case& c : {Case{0, {"SetObservationTime(0, false)"}}, Case{1, {}}, Case{2, {}}}) {
        SCOPED_TRACE(c.mode);
        delegate.clear();
        bar().getObservationsSlider().setMode(c.mode);
        bar().getObservationsSlider().selectInterval(3, true);
        EXPECT_EQ(delegate.calls(), c.calls);
    }
}

TEST_F(TimeBarTest, AForecastIntervalSetsTheForecastTimeAndStopsTheObservationPlayback) {
    struct Case {
        int mode;
        Calls calls;
        bool stillPlaying;
    };
    for (const Case& c : {Case{0, {"SetForecastTime(0)"}, false}, Case{2, {"SetForecastTime(0)"}, false},
                          Case{1, {}, true}}) {
        SCOPED_TRACE(c.mode);
        delegate.clear();
        bar().getObservationsSlider().setPlaying(true);
        bar().getForecastsSlider().setMode(c.mode);
        bar().getForecastsSlider().selectInterval(2, true);
        EXPECT_EQ(delegate.calls(), c.calls);
        EXPECT_EQ(bar().getObservationsSlider().isPlaying(), c.stillPlaying);
    }
}

TEST_F(TimeBarTest, AClockClickReturnsBothSlidersToNow) {
    bar().getForecastsSlider().selectInterval(4, true);
    bar().getObservationsSlider().setPlaying(true);
    delegate.clear();
    Gui::PointerEvent click(1, 0, 0, false, 0);
    bar().getClockWindow().onClick(click);
    EXPECT_FALSE(bar().getObservationsSlider().isPlaying());
    EXPECT_EQ(bar().getForecastsSlider().getSelectedInterval(), 0);
    EXPECT_EQ(delegate.calls(), (Calls{"SetObservationTime(0, false)", "SetForecastTime(0)"}));
}

TEST_F(TimeBarTest, StoppingThePlaybackTellsWhetherOneRan) {
    EXPECT_FALSE(bar().stopObservationPlayback());
    bar().getObservationsSlider().setPlaying(true);
    EXPECT_TRUE(bar().stopObservationPlayback());
    EXPECT_FALSE(bar().getObservationsSlider().isPlaying());
}

TEST_F(TimeBarTest, TheTimeCheckAsksTheControllerForTheProductTimes) {
    EXPECT_TRUE(bar().getObservationsSlider().checkTime(1700000000));
    EXPECT_EQ(delegate.calls(), (Calls{"UpdateProductTimes(1700000000)"}));
}

TEST_F(TimeBarTest, TheBarIsAsHighAsTheObservationSliderPrefers) {
    EXPECT_EQ(bar().getBarHeight(), bar().getObservationsSlider().getPreferredHeight());
}

}  // namespace
