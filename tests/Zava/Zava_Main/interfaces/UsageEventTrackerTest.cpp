/*
 * Checks which usage events are sent, with which detail text, and how counters gather occurrences
 * over time. Tests on the fixture call the tracker singleton and compare what RecordingUsageEvents
 * received with what the captured log holds. The counter tests work on UsageEventCounter directly,
 * with a callback that collects the reported counts and a fake clock that they advance by hand.
 * Moving the clock reports nothing by itself; tick() has to follow.
 */
#include "Zava/Zava_Main/interfaces/UsageEventCounter.h"
#include "Zava/Zava_Main/interfaces/UsageEventTracker.h"

#include "tests/support/CapturingLogWriter.h"
#include "tests/support/FakeTime.h"
#include "tests/support/gui/RecordingUsageEvents.h"
#include "weather/records/WxProductCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using Event = kivtest::RecordingUsageEvents::Event;
// Log text expected when trackEvent gets an id it does not count; the match is literal, so a
// rewording in the tracker must be repeated here.
const char* const kUnknownEvent = "Event is not added in constructor or requires specific function call instead";

class UsageEventTrackerTest : public ::testing::Test {
protected:
    // The tracker is a singleton, so it is destroyed after each test to keep counts from leaking
    // into the next. This body runs before the members are destroyed, so the log is still
    // capturing while the tracker goes.
    ~UsageEventTrackerTest() override { UsageEventTracker::destroyInstance(); }

    UsageEventTracker& tracker = UsageEventTracker::getInstance();
    kivtest::CapturingLogWriter log{zuz::LOG_DEBG};
};

// The position in the list is the event id, so inserting or reordering names shifts the ids after
// it. Id 35 has an empty name, the same answer that NO_EVENT and -1 give.
TEST_F(UsageEventTrackerTest, TheEventTable) {
    const std::vector<std::string> names = {
        "FCST_TIME",        "OBS_TIME",         "AUTOUPDATE",
        "PRODUCTS_ENABLED", "TILES_ENABLED",    "UPLINK",
        "SEARCH",           "OBS_BUTTON",       "FCST_BUTTON",
        "FP_LOADED",        "FP_EDITED",        "ZOOM_BUTTON",
        "ZOOM_SLIDER",      "ZOOM_GESTURE",     "AIRPORT_WINDOW",
        "POPUP_WINDOW",     "INSPECTOR_WINDOW", "FLIGHTLEVEL_SELECTOR",
        "MENU_LOAD_FP",     "MENU_CREATE_FP",   "MENU_EDIT_FP",
        "MENU_CLEAR_FP",    "MENU_UPLINK",      "MENU_UPLINK_DISPATCHER",
        "MENU_SETTINGS",    "MENU_AIRPORTS",    "MENU_NAVAIDS",
        "MENU_WAYPOINTS",   "MENU_TERRAIN",     "MENU_LATLONGRID",
        "MENU_PREFLIGHT",   "MENU_VSD",         "MENU_DEBUG",
        "MENU_FAVAIRPORTS", "MENU_MANUAL",      "",
        "MENU_ABOUT",       "WEATHER_PRODUCT_ON_OFF", "FLICK_WINDOW_ON_OFF",
    };
    for (int id = 0; id < static_cast<int>(names.size()); ++id) {
        EXPECT_EQ(tracker.eventName(id), names[static_cast<std::size_t>(id)]) << id;
    }
    EXPECT_EQ(tracker.eventName(UsageEventTracker::NO_EVENT), "");
    EXPECT_EQ(tracker.eventName(-1), "");
}

TEST_F(UsageEventTrackerTest, CountedEventsAreSentAtOnceAndTheOthersAreLogged) {
    kivtest::RecordingUsageEvents events;
    // Ids that trackEvent refuses: those with a tracking function of their own, such as 0 for
    // forecast time or 15 for the popup window, the unnamed 35, and -1 and 39, which lie outside
    // the name table.
    const std::vector<int> ownOperation = {0, 1, 2, 3, 4, 15, 35, 37, 38, 39, -1};
    for (int id = -1; id <= 39; ++id) {
        log.clear();
        tracker.trackEvent(id);
        const bool counted = std::find(ownOperation.begin(), ownOperation.end(), id) == ownOperation.end();
        EXPECT_EQ(log.contains(kUnknownEvent), !counted) << id;
        if (counted) {
            // Stops here when nothing was recorded, since back() on an empty list is undefined.
            ASSERT_FALSE(events.events().empty()) << id;
            EXPECT_EQ(events.events().back(), (Event{id, ""}));
        }
    }
    // The loop covers 40 ids from 0 to 39, and 10 of the 11 refused ids lie in that range, so 40 -
    // 11 + 1 = 30 events remain.
    EXPECT_EQ(events.events().size(), 40U - ownOperation.size() + 1);  // -1 is outside 0..39
}

TEST_F(UsageEventTrackerTest, AnEventWithoutCounterIsAnErrorOfTheCoreModule) {
    kivtest::RecordingUsageEvents events;
    tracker.trackEvent(UsageEventTracker::POPUP_WINDOW);
    ASSERT_EQ(log.lines().size(), 1U);
    EXPECT_EQ(log.lines()[0].level, zuz::LOG_ERROR);
    EXPECT_EQ(log.lines()[0].module, zuz::moduleId("CORE"));
    EXPECT_EQ(log.lines()[0].text, std::string(kUnknownEvent) + "\n");
    EXPECT_TRUE(events.events().empty());
}

TEST_F(UsageEventTrackerTest, DetailTexts) {
    kivtest::RecordingUsageEvents events;
    tracker.trackForecastTime(90);
    tracker.trackObservationTime(-30);
    // Switching auto update off sends no event, so these eleven calls leave ten entries in the
    // expected list.
    tracker.trackAutoUpdate(false, 15);
    tracker.trackAutoUpdate(true, 15);
    tracker.trackProductsConfiguration({});
    // The text has fourteen positions, indexed by product number. Keys 0 and 13 set the first and
    // last digit, 2 stays 0, and 14 falls past the end and is ignored.
    tracker.trackProductsConfiguration({{0, true}, {2, false}, {13, true}, {14, true}});
    tracker.trackTilesConfiguration({});
    tracker.trackTilesConfiguration({true, false, true});
    tracker.trackPopupWindow("Airport KJFK");
    tracker.trackProductOnOff(1, false);
    tracker.trackFlickWindow("Legend");
    EXPECT_EQ(events.events(),
              (std::vector<Event>{{0, "Fcst requested for : 90 minutes."},
                                  {1, "Obs requested for : -30 minutes."},
                                  {2, "Auto update is set to : 15 minutes."},
                                  {3, "Products configuration: 00000000000000"},
                                  {3, "Products configuration: 10000000000001"},
                                  {4, "Tiles configuration: "},
                                  {4, "Tiles configuration: 101"},
                                  {15, "Airport KJFK"},
                                  {37, WxProductCatalogue::getGroupDisplayName(1) + " - enabled/dissabled"},
                                  {38, "Legend - enabled/dissabled"}}));
    // Guards the expectation for event 37, which would otherwise also pass with nothing in front
    // of the suffix.
    EXPECT_FALSE(WxProductCatalogue::getGroupDisplayName(1).empty());
}

TEST_F(UsageEventTrackerTest, TheTableIntervalsReportNothingOnTick) {
    kivtest::FakeTime time;
    kivtest::RecordingUsageEvents events;
    time.advance(86400);
    tracker.tick();
    EXPECT_TRUE(events.events().empty());
}

TEST(UsageEventCounterTest, APeriodicCounterReportsOncePerIntervalAsTheTimeSourceMoves) {
    kivtest::FakeTime time;
    std::vector<int> reports;
    // The interval is given in minutes, so 2 becomes 120 seconds. The callback receives the
    // occurrences gathered since the last report.
    UsageEventCounter counter(2, [&reports](std::int32_t count) { reports.push_back(count); });
    EXPECT_EQ(counter.intervalSeconds(), 120);
    counter.occurred();
    counter.occurred();
    EXPECT_TRUE(reports.empty());
    time.advance(60);
    counter.tick();
    EXPECT_TRUE(reports.empty());
    time.advance(60);
    // The two steps of 60 seconds reach the 120 second interval exactly, which is enough for a
    // report; the count then restarts at 0.
    counter.tick();
    EXPECT_EQ(reports, (std::vector<int>{2}));
    EXPECT_EQ(counter.count(), 0);
    // An interval without occurrences reports a count of 0.
    time.advance(125);
    counter.tick();
    EXPECT_EQ(reports, (std::vector<int>{2, 0}));
}

TEST(UsageEventCounterTest, AZeroIntervalReportsEachOccurrenceAndIgnoresTicks) {
    kivtest::FakeTime time;
    std::vector<int> reports;
    // With interval 0 the callback runs inside occurred() with a count of 1, so two occurrences
    // give {1, 1} and the later tick adds nothing.
    UsageEventCounter counter(0, [&reports](std::int32_t count) { reports.push_back(count); });
    counter.occurred();
    counter.occurred();
    time.advance(3600);
    counter.tick();
    EXPECT_EQ(reports, (std::vector<int>{1, 1}));
}

}  // namespace
