/*
 * Checks how the forecast and observation sliders of the time bar select, follow and report times,
 * without comparing pictures. A test sets the fake clock, fills the set of times that have data,
 * has the validity asked again and draws a frame, in which the sliders take up the changes. What
 * they report is read back as text from the delegate's call log, which is cleared just before the
 * step to be counted. Two further fixtures start with a loop ready to play and look at the label
 * boxes of a single slider.
 */
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "framework/exceptions/LoggedException.h"
#include "screens/map/TimeBar.h"
#include "tests/support/FakeTime.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;
using Gui::ForecastsSliderWindow;
using Gui::ObservationsSliderWindow;
using Gui::TimeSliderWindow;

// Builds seconds since 1970 from calendar fields read as UTC; timegm ignores the machine's time
// zone, which mktime would apply. tm_year counts from 1900 and tm_mon from 0, so December 2026
// becomes 126 and 11.
std::int64_t utc(int year, int month, int day, int hour, int minute, int second = 0) {
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    return static_cast<std::int64_t>(timegm(&fields));
}

// The clock starts at 10:29:59, one second before the forecast grid moves at 10:30, so a test can
// cross that boundary with a small step. SetUp draws no frame: the first frame of a test is also
// the sliders' first, and the calls it causes can be counted.
class TimeSlidersTest : public kivtest::GuiTest {
protected:
    TimeSlidersTest() : GuiTest(1280, 120) {}

    void SetUp() override {
        GuiTest::SetUp();
        manager = makeManager();
        bar = std::make_unique<Gui::TimeBar>();
        bar->setSize(1280, bar->getBarHeight());
        bar->setPosition(0, bar->getBarHeight());
        manager->addChild(bar.get());
        delegate.setObservationData([this](std::int64_t time) { return dataTimes.count(time) != 0; });
    }
    void TearDown() override {
        bar.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    void frame(double seconds = 0.1) { drawFrame(*manager, seconds); }
    ObservationsSliderWindow& observations() { return bar->getObservationsSlider(); }
    ForecastsSliderWindow& forecasts() { return bar->getForecastsSlider(); }
    /// Data at the given points of the current grid, then the validity asked again.
    void giveData(const std::vector<int>& points) {
        // The points become times of the grid as it stands, so the clock is set and a frame drawn
        // before this is called.
        for (const int point : points) {
            dataTimes.insert(observations().pointTime(point));
        }
        observations().updateValidity(0, true);
    }
    void giveDataUpTo(int newest) {
        std::vector<int> points;
        for (int i = 0; i <= newest; ++i) {
            points.push_back(i);
        }
        giveData(points);
    }
    /// 12:07 with observations at every point up to now (36), drawn twice as the program would.
    void startWithDataUpToNow() {
        time.set(utc(2026, 12, 13, 12, 7));
        frame();
        giveDataUpTo(36);
        frame();
    }
    // Keeps the calls that begin with the operation and an opening bracket, in the order made. The
    // bracket makes the name match whole, so a longer name with the same beginning is not counted;
    // rfind from position 0 tests the start only.
    Calls callsOf(const std::string& operation) const {
        Calls found;
        for (const std::string& call : delegate.calls()) {
            if (call.rfind(operation + "(", 0) == 0) {
                found.push_back(call);
            }
        }
        return found;
    }
    static std::string observationCall(std::int64_t time, bool playing = false) {
        return "SetObservationTime(" + std::to_string(time) + ", " + (playing ? "true" : "false") + ")";
    }

    kivtest::FakeTime time{utc(2026, 12, 13, 10, 29, 59)};
    std::set<std::int64_t> dataTimes;
    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<Gui::TimeBar> bar;
};

// Grid starts lie three hours apart, from 01:30 to 22:30. At 10:29:59 the 10:30 start is not
// reached, so 07:30 holds, and interval 0 is timed by its middle, 09:00. Before 01:30 the start
// falls on the previous day: 01:29 on the 13th gives 22:30 on the 12th.
TEST_F(TimeSlidersTest, TheForecastGridStartsAtTheLatestHalfPastOnTheThreeHourGrid) {
    frame();
    EXPECT_EQ(forecasts().baseTime(), utc(2026, 12, 13, 7, 30));
    EXPECT_EQ(forecasts().tickLabel(0), "07:30z");
    EXPECT_EQ(forecasts().selectionLabel(0), "07:30z-10:30z");
    EXPECT_EQ(forecasts().intervalTime(0), utc(2026, 12, 13, 9, 0));
    EXPECT_EQ(forecasts().intervalCount(), 8);
    struct Case {
        std::int64_t time;
        std::int64_t aligned;
    };
    for (const Case& c : {Case{utc(2026, 12, 13, 10, 30), utc(2026, 12, 13, 10, 30)},
                          Case{utc(2026, 12, 13, 1, 29), utc(2026, 12, 12, 22, 30)},
                          Case{utc(2027, 1, 1, 0, 0), utc(2026, 12, 31, 22, 30)},
                          Case{utc(2026, 12, 13, 23, 59), utc(2026, 12, 13, 22, 30)}}) {
        EXPECT_EQ(forecasts().alignTime(c.time), c.aligned);
    }
}

// The index stays 0 while the time behind it moves from 09:00 to 12:00, so comparing indexes alone
// would miss the change. The second frame after the move must add no further call.
TEST_F(TimeSlidersTest, TheFirstForecastIntervalIsReportedAtStartAndAgainWhenTheGridMoves) {
    frame();
    EXPECT_EQ(callsOf("SetForecastTime"), (Calls{"SetForecastTime(" + std::to_string(utc(2026, 12, 13, 9, 0)) + ")"}));
    delegate.clear();
    time.set(utc(2026, 12, 13, 10, 30));
    frame();
    frame();
    EXPECT_EQ(forecasts().currentInterval(), 0);
    EXPECT_EQ(callsOf("SetForecastTime"), (Calls{"SetForecastTime(" + std::to_string(utc(2026, 12, 13, 12, 0)) + ")"}));
}

// When the grid moves on by some intervals, the selected index drops by as many and stops at 0.
// From base 07:30, the clock at 16:45 gives base 16:30, three intervals on, so 5 becomes 2; 10:30
// the next day is nine on, so 2 would be -7 and becomes 0.
TEST_F(TimeSlidersTest, AForecastSelectionKeepsItsTimeWindowWhenTheGridMoves) {
    struct Case {
        int selected;
        std::int64_t later;
        int expected;
    };
    for (const Case& c : {Case{3, utc(2026, 12, 13, 10, 30), 2}, Case{0, utc(2026, 12, 13, 10, 30), 0},
                          Case{5, utc(2026, 12, 13, 16, 45), 2}, Case{2, utc(2026, 12, 14, 10, 30), 0}}) {
        SCOPED_TRACE(c.selected);
        time.set(utc(2026, 12, 13, 10, 29, 59));
        bar = std::make_unique<Gui::TimeBar>();
        bar->setSize(1280, bar->getBarHeight());
        manager->addChild(bar.get());
        frame();
        forecasts().selectInterval(c.selected, false);
        const std::int64_t chosenStart = forecasts().baseTime() + 10800 * c.selected;
        time.set(c.later);
        frame();
        EXPECT_EQ(forecasts().currentInterval(), c.expected);
        // At 0 the chosen window may have left the grid, so its start is compared only above 0.
        // 10800 is three hours in seconds.
        if (c.expected > 0) {
            EXPECT_EQ(forecasts().baseTime() + 10800 * c.expected, chosenStart);
        }
    }
}

// The first frame has already reported interval 0; the mode change must report it once more,
// without waiting for a frame.
TEST_F(TimeSlidersTest, SwitchingTheForecastSliderToFixedReportsIntervalZeroAgain) {
    frame();
    delegate.clear();
    forecasts().setMode(TimeSliderWindow::FIXED);
    EXPECT_EQ(forecasts().currentInterval(), 0);
    EXPECT_EQ(callsOf("SetForecastTime").size(), 1u);
}

// Points are five minutes apart, so 36 steps reach back three hours from 12:05 to 09:05. Index -1,
// used when no point is valid, yields the clock's own time, 12:07.
TEST_F(TimeSlidersTest, TheObservationGridCountsBackFromTheLastFiveMinutes) {
    time.set(utc(2026, 12, 13, 12, 7));
    frame();
    EXPECT_EQ(observations().pointTime(36), utc(2026, 12, 13, 12, 5));
    EXPECT_EQ(observations().pointTime(0), utc(2026, 12, 13, 9, 5));
    EXPECT_EQ(observations().pointTime(-1), time.now());

    struct Case {
        bool extended;
        int selected;
        int expected;
    };
    // At 12:10 the grid moves by one step. Point 20 keeps its time and becomes 19. Point 36 is the
    // end of the plain grid and stays there, while in the extended grid it is an ordinary point
    // and slides to 35.
    for (const Case& c : {Case{false, 20, 19}, Case{false, 36, 36}, Case{true, 36, 35}}) {
        SCOPED_TRACE(c.selected);
        time.set(utc(2026, 12, 13, 12, 7));
        observations().setExtended(c.extended);
        dataTimes.clear();
        frame();
        giveDataUpTo(observations().intervalCount());
        frame();
        observations().selectInterval(c.selected, false);
        time.set(utc(2026, 12, 13, 12, 10));
        frame();
        EXPECT_EQ(observations().currentInterval(), c.expected);
        observations().setExtended(false);
    }
}

// Twelve five-minute steps follow point 36, which remains now. Ticks stand 12 steps apart, so tick
// 3 is point 36 and tick 4 is point 48. Data up to 48 makes that the latest valid point, yet the
// automatic selection stops at 36.
TEST_F(TimeSlidersTest, WithNowcastTheSliderReachesAnHourAheadButFollowsTheDataOnlyToNow) {
    time.set(utc(2026, 12, 13, 12, 7));
    observations().setExtended(true);
    frame();
    EXPECT_EQ(observations().intervalCount(), 48);
    EXPECT_EQ(observations().tickLabel(4), "+1:00");
    EXPECT_EQ(observations().tickLabel(0), "-3:00");
    EXPECT_EQ(observations().tickLabel(3), "00:00");
    EXPECT_EQ(observations().pointTime(48), utc(2026, 12, 13, 13, 5));
    giveDataUpTo(48);
    frame();
    EXPECT_EQ(observations().latestValid(), 48);
    EXPECT_EQ(observations().currentInterval(), 36);
    EXPECT_EQ(observations().getIntervalColor(40), GuiColors::timeSliderNowcastActive);
}

// With no valid point the thumb is hidden, but the map still gets a time, that of the clock. The
// click goes straight to the button's handler, so the handler itself must refuse to start a loop.
TEST_F(TimeSlidersTest, WithoutDataTheThumbHidesThePlayButtonIsInertAndNowIsReported) {
    frame();
    EXPECT_EQ(observations().latestValid(), -1);
    EXPECT_FALSE(observations().showsSelection());
    EXPECT_EQ(callsOf("SetObservationTime"), (Calls{observationCall(time.now())}));
    Gui::PointerEvent click(1, 0, 0, false, 0);
    observations().getPlayButton().onClick(click);
    frame();
    EXPECT_FALSE(observations().isPlaying());
}

// The log is cleared once 20 is selected, so only the move to 30 is counted: two frames follow the
// new data, yet one report is allowed.
TEST_F(TimeSlidersTest, TheObservationSliderFollowsANewerFrameOnce) {
    time.set(utc(2026, 12, 13, 12, 7));
    frame();
    giveData({10, 20});
    frame();
    EXPECT_EQ(observations().currentInterval(), 20);
    delegate.clear();
    giveData({30});
    frame();
    frame();
    EXPECT_EQ(observations().currentInterval(), 30);
    EXPECT_EQ(callsOf("SetObservationTime"), (Calls{observationCall(observations().pointTime(30))}));
}

// 36 intervals have 37 points, and each pass asks for all of them whether or not data is there.
TEST_F(TimeSlidersTest, APointWithoutAFrameStaysWithoutData) {
    time.set(utc(2026, 12, 13, 12, 7));
    frame();
    giveData({5});
    EXPECT_TRUE(observations().hasDataAt(5));
    EXPECT_FALSE(observations().hasDataAt(6));
    EXPECT_EQ(delegate.count("UpdateProductTimes"), 2 * 37) << "every point asked at the first frame and again";
}

// Starts with data up to point 30, not 36, so the end of the loop is set by the data and differs
// from now.
class PlayingSlidersTest : public TimeSlidersTest {
protected:
    void SetUp() override {
        TimeSlidersTest::SetUp();
        time.set(utc(2026, 12, 13, 12, 7));
        frame();
        giveDataUpTo(30);
        frame();
        ASSERT_EQ(observations().currentInterval(), 30);
    }
    // A failed ASSERT leaves only this helper, not the test that called it.
    void play() {
        Gui::PointerEvent click(1, 0, 0, false, 0);
        observations().getPlayButton().onClick(click);
        ASSERT_TRUE(observations().isPlaying());
    }
};

// Each 0.1 s frame advances one point, so point 30 first shows at index 30 of the record. The
// dwell is the number of frames until 0 comes back: 8 to 12 of them lie within 0.25 s of one
// second. Sixty frames leave room for the run, the dwell and the restart.
TEST_F(PlayingSlidersTest, TheLoopStartsAtTheFirstPointAndDwellsAboutASecondOnTheNewest) {
    play();
    delegate.clear();
    std::vector<int> shown;
    for (int i = 0; i < 60; ++i) {
        frame(0.1);
        shown.push_back(observations().currentInterval());
    }
    EXPECT_EQ(shown.front(), 0);
    const auto firstNewest = std::find(shown.begin(), shown.end(), 30) - shown.begin();
    // The search starts at the first 30, because the record itself begins with a 0.
    const auto restart = std::find(shown.begin() + firstNewest, shown.end(), 0) - shown.begin();
    EXPECT_EQ(firstNewest, 30);
    EXPECT_NEAR(static_cast<double>(restart - firstNewest) * 0.1, 1.0, 0.25);
    EXPECT_EQ(callsOf("SetObservationTime").front(), observationCall(observations().pointTime(0), true));
}

// After two frames the loop is at point 1. Data at 31 must end the loop on the next frame and
// select the newest point, not let it run on over a longer range.
TEST_F(PlayingSlidersTest, NewDataStopsTheLoopAtTheNewestPoint) {
    play();
    frame(0.1);
    frame(0.1);
    giveData({31});
    frame(0.1);
    EXPECT_FALSE(observations().isPlaying());
    EXPECT_EQ(observations().currentInterval(), 31);
}

// The points vanish while the loop is under way. On each later frame the index must lie between
// -1, no selection, and intervalCount.
TEST_F(PlayingSlidersTest, DataGoneDuringTheLoopStopsItWithoutAnIndexOutOfRange) {
    play();
    frame(0.1);
    dataTimes.clear();
    observations().updateValidity(0, true);
    for (int i = 0; i < 5; ++i) {
        frame(0.1);
        EXPECT_LE(observations().currentInterval(), observations().intervalCount());
        EXPECT_GE(observations().currentInterval(), -1);
    }
    EXPECT_FALSE(observations().isPlaying());
    EXPECT_FALSE(observations().showsSelection());
}

// The return value tells whether a loop was running, so the second call gives false.
TEST_F(PlayingSlidersTest, StoppingReturnsToTheNewestPoint) {
    play();
    frame(0.1);
    frame(0.1);
    EXPECT_TRUE(bar->stopObservationPlayback());
    EXPECT_FALSE(observations().isPlaying());
    EXPECT_EQ(observations().currentInterval(), 30);
    EXPECT_FALSE(bar->stopObservationPlayback());
}

// Forecast calls take an interval, 0 to 7, while the observation colour is asked by point, so the
// end index 36 is allowed and 37 is the first too large; with nowcast the limit moves to 48. The
// text must name the class and method that refused the index.
TEST_F(TimeSlidersTest, BadIntervalIndexesThrowAndChangeNothing) {
    struct Case {
        std::function<void()> call;
        std::string text;
    };
    observations().setExtended(false);
    const std::vector<Case> cases{{[this] { forecasts().setIntervalValid(-1, true); },
                                   "ForecastsSliderWindow::setIntervalValid: Wrong interval index: -1"},
                                  {[this] { forecasts().setIntervalValid(8, true); },
                                   "ForecastsSliderWindow::setIntervalValid: Wrong interval index: 8"},
                                  {[this] { forecasts().getIntervalColor(8); },
                                   "ForecastsSliderWindow::getIntervalColor: Wrong interval index: 8"},
                                  {[this] { observations().getIntervalColor(37); },
                                   "ObservationsSliderWindow::getIntervalColor: Wrong interval index: 37"},
                                  {[this] { observations().getIntervalColor(-1); },
                                   "ObservationsSliderWindow::getIntervalColor: Wrong interval index: -1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            c.call();
            ADD_FAILURE() << "no exception";
        } catch (const LoggedException& error) {
            EXPECT_EQ(std::string(error.what()), c.text);
        }
    }
    for (int i = 0; i < 8; ++i) {
        EXPECT_FALSE(forecasts().isIntervalValid(i));
    }
    observations().setExtended(true);
    EXPECT_NO_THROW(observations().getIntervalColor(48));
    EXPECT_THROW(observations().getIntervalColor(49), LoggedException);
}

TEST_F(TimeSlidersTest, ModesDecideWhatTheTimeBarReports) {
    startWithDataUpToNow();
    struct Case {
        int mode;
        std::size_t observationCalls;
    };
    for (const Case& c :
         {Case{TimeSliderWindow::ACTIVE, 1}, Case{TimeSliderWindow::INACTIVE, 0}, Case{TimeSliderWindow::FIXED, 0}}) {
        SCOPED_TRACE(c.mode);
        observations().setMode(c.mode);
        // Cleared after setMode, so that only calls caused by selectInterval are counted.
        delegate.clear();
        observations().selectInterval(12, true);
        EXPECT_EQ(callsOf("SetObservationTime").size(), c.observationCalls);
    }
}

// For observations, now means the newest point with data, here 30 rather than 36; for forecasts it
// is interval 0. Each slider reports once.
TEST_F(TimeSlidersTest, AClockClickReturnsBothSlidersToNow) {
    time.set(utc(2026, 12, 13, 12, 7));
    frame();
    giveDataUpTo(30);
    frame();
    observations().selectInterval(5, false);
    forecasts().selectInterval(4, false);
    delegate.clear();
    Gui::PointerEvent click(1, 0, 0, false, 0);
    bar->getClockWindow().onClick(click);
    EXPECT_EQ(observations().currentInterval(), 30);
    EXPECT_EQ(forecasts().currentInterval(), 0);
    EXPECT_EQ(callsOf("SetObservationTime").size(), 1u);
    EXPECT_EQ(callsOf("SetForecastTime").size(), 1u);
}

// The press lands on the point already selected and reports nothing. Dragging from 35 down to 10
// visits 26 points, each reported once, and the release adds no call.
TEST_F(TimeSlidersTest, DraggingTheObservationThumbReportsEachNewPoint) {
    startWithDataUpToNow();
    ASSERT_EQ(observations().currentInterval(), 36);
    delegate.clear();
    kivtest::GuiDriver driver(*manager);
    const int y = observations().top() - observations().height() / 2;
    driver.press(observations().screenXOf(36), y);
    for (int point = 35; point >= 10; --point) {
        driver.dragTo(observations().screenXOf(point), y);
    }
    driver.release(observations().screenXOf(10), y);
    EXPECT_EQ(observations().currentInterval(), 10);
    EXPECT_EQ(callsOf("SetObservationTime").size(), 26u);
    EXPECT_EQ(callsOf("SetObservationTime").back(), observationCall(observations().pointTime(10)));
}

// A slider that does not select must not consume the press. Each press is paired with a release,
// so the next mode starts with the pointer up.
TEST_F(TimeSlidersTest, APressOnASliderThatDoesNotSelectIsLeftForTheMap) {
    frame();
    struct Case {
        int mode;
        bool handled;
    };
    kivtest::GuiDriver driver(*manager);
    for (const Case& c : {Case{TimeSliderWindow::ACTIVE, true}, Case{TimeSliderWindow::INACTIVE, false},
                          Case{TimeSliderWindow::FIXED, false}}) {
        SCOPED_TRACE(c.mode);
        forecasts().setMode(c.mode);
        const int x = forecasts().screenXOf(4.5);
        const int y = forecasts().top() - forecasts().height() / 2;
        EXPECT_EQ(driver.press(x, y).handled, c.handled);
        driver.release(x, y);
    }
}

// Uses pointer clicks through the manager, so the buttons' positions count too. Fifty frames
// outlast one round of about 40, dwell included, so the stop comes early in the second round and
// the jump to 30 is a real move.
TEST_F(TimeSlidersTest, PlayingFiveSecondsThenStoppingReturnsToTheNewestPoint) {
    time.set(utc(2026, 12, 13, 12, 7));
    frame();
    giveDataUpTo(30);
    frame();
    kivtest::GuiDriver driver(*manager);
    const Gui::Window& play = observations().getPlayButton();
    driver.click(play.left() + play.width() / 2, play.top() - play.height() / 2);
    ASSERT_TRUE(observations().isPlaying());
    for (int i = 0; i < 50; ++i) {
        frame(0.1);
    }
    const Gui::Window& stop = observations().getStopButton();
    ASSERT_TRUE(stop.isVisible());
    driver.click(stop.left() + stop.width() / 2, stop.top() - stop.height() / 2);
    EXPECT_FALSE(observations().isPlaying());
    EXPECT_EQ(observations().currentInterval(), 30);
    EXPECT_TRUE(observations().getPlayButton().isVisible());
}

}  // namespace

namespace {

/// The forecast slider with the boxes of the labels it placed in the last frame.
class LabelRecordingSlider : public Gui::ForecastsSliderWindow {
public:
    /// Left, right, bottom and top of each box, in placing order.
    std::vector<std::array<double, 4>> placed() const {
        std::vector<std::array<double, 4>> boxes;
        for (const LabelBox& box : mLabelBoxes) {
            boxes.push_back({box.left, box.right, box.bottom, box.top});
        }
        return boxes;
    }
    // Kept as a double, so no rounding is added before the comparison to within one pixel.
    double tickCentre(int index) const { return left() + mBarLeft + mIntervalWidth * index; }
};

class SliderLabelsTest : public kivtest::GuiTest {
protected:
    SliderLabelsTest() : GuiTest(1280, 80) {}
};

// Labels are placed by priority: selection, first tick, last tick, then inner ones where room is
// left. Of the seven inner ticks at least four must fit at width 1200; at 600 and 300 none has to.
TEST_F(SliderLabelsTest, TheEndLabelsComeFirstAndOverlappingLabelsAreLeftOut) {
    const kivtest::FakeTime time(utc(2026, 12, 13, 10, 29, 59));
    struct Case {
        int width;
        std::size_t fewestInner;
    };
    for (const Case& c : {Case{1200, 4}, Case{600, 0}, Case{300, 0}}) {
        SCOPED_TRACE(c.width);
        auto manager = makeManager();
        LabelRecordingSlider slider;
        slider.setSize(c.width, slider.preferredHeight());
        slider.setPosition(0, slider.preferredHeight());
        manager->addChild(&slider);
        drawFrame(*manager);
        slider.selectInterval(4, false);
        drawFrame(*manager);
        drawFrame(*manager);

        // The selection label of the last frame, then the first and the last tick label.
        const auto placed = slider.placed();
        // Has to be fatal: the code below reads placed[2] and subtracts 3 from an unsigned size,
        // which would wrap round.
        ASSERT_GE(placed.size(), 3u);
        EXPECT_NEAR((placed[1][0] + placed[1][1]) / 2.0, slider.tickCentre(0), 1.0);
        EXPECT_NEAR((placed[2][0] + placed[2][1]) / 2.0, slider.tickCentre(8), 1.0);
        EXPECT_GE(placed.size() - 3, c.fewestInner);
        for (std::size_t i = 0; i < placed.size(); ++i) {
            for (std::size_t j = i + 1; j < placed.size(); ++j) {
                const auto& a = placed[i];
                const auto& b = placed[j];
                // Boxes are apart when one ends before the other begins, sideways or in height;
                // touching edges count as overlapping.
                const bool apart = a[1] < b[0] || b[1] < a[0] || a[3] < b[2] || b[3] < a[2];
                EXPECT_TRUE(apart) << i << " and " << j;
            }
        }
        // The slider is a local declared after the manager and so dies before it; it is taken out
        // first.
        manager->removeChild(&slider);
    }
}

// Frames come every few minutes, between the 5-minute points: at now the map is told the clock's time as its minute
// turns, or a frame stored at 12:08:14 stays hidden behind the one of 12:05 until 12:10.
TEST_F(TimeSlidersTest, AtNowTheMapFollowsTheClockMinuteByMinute) {
    startWithDataUpToNow();
    ASSERT_EQ(observations().currentInterval(), 36);
    struct Case {
        std::int64_t clock;
        Calls told;
    };
    // 12:07:40 is still the starting minute, so nothing is sent. 12:08:17 opens a new one and
    // sends the exact clock time, seconds included. 12:10:02 turns the minute and moves the grid
    // together, yet one call is made and the index stays 36.
    for (const Case& c : {Case{utc(2026, 12, 13, 12, 7, 40), {}},
                          Case{utc(2026, 12, 13, 12, 8, 17), {observationCall(utc(2026, 12, 13, 12, 8, 17))}},
                          Case{utc(2026, 12, 13, 12, 8, 50), {}},
                          Case{utc(2026, 12, 13, 12, 9, 1), {observationCall(utc(2026, 12, 13, 12, 9, 1))}},
                          Case{utc(2026, 12, 13, 12, 10, 2), {observationCall(utc(2026, 12, 13, 12, 10, 2))}}}) {
        SCOPED_TRACE(c.clock);
        delegate.clear();
        time.set(c.clock);
        frame();
        EXPECT_EQ(callsOf("SetObservationTime"), c.told);
        EXPECT_EQ(observations().currentInterval(), 36);
    }
    // An older point the crew chose stays where it is.
    observations().selectInterval(20, true);
    delegate.clear();
    // 12:11 turns a minute but leaves the grid at 12:10, so point 20 must neither move nor be
    // reported.
    time.set(utc(2026, 12, 13, 12, 11, 5));
    frame();
    EXPECT_TRUE(callsOf("SetObservationTime").empty());
    EXPECT_EQ(observations().currentInterval(), 20);
}

}  // namespace
