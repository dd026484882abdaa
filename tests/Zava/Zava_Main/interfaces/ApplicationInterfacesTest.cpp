#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "Zava/Zava_Main/interfaces/FlightManagerObserver.h"
#include "Zava/Zava_Main/interfaces/InMemoryClipboardManager.h"
#include "Zava/Zava_Main/interfaces/UsageEventTracker.h"
#include "flightplan/geodesy/LatLon.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/gui/RecordingApplicationDelegate.h"
#include "tests/support/gui/RecordingUsageEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

class ApplicationInterfacesTest : public ::testing::Test {
protected:
    void TearDown() override {
        ApplicationDelegate::setInstance(nullptr);
        UsageEventTracker::destroyInstance();
        setApplicationModeText("");
    }
};

TEST_F(ApplicationInterfacesTest, NoDelegateUntilOneRegisters) {
    EXPECT_EQ(ApplicationDelegate::getInstance(), nullptr);
    kivtest::RecordingApplicationDelegate delegate;
    ApplicationDelegate::setInstance(&delegate);
    EXPECT_EQ(ApplicationDelegate::getInstance(), &delegate);
    ApplicationDelegate::setInstance(nullptr);
    EXPECT_EQ(ApplicationDelegate::getInstance(), nullptr);
}

TEST_F(ApplicationInterfacesTest, TheRecordingDelegateKeepsCallsAndGivesSetAnswers) {
    kivtest::RecordingApplicationDelegate delegate;
    InMemoryClipboardManager clipboard;
    delegate.setClipboardManager(&clipboard);
    delegate.setScreenMetrics(1, 2, 3, 4);
    ApplicationDelegate& app = delegate;

    app.ButtonPressed(19);
    app.SetZoom(4.5, false, true);
    app.SetMapCenter(10, -3);
    app.AnimateMapTo(LatLon(47.5, 8.25), 6, true);
    int finished = 0;
    app.AnimateMapPath(LatLon(-1, 2), false, [&finished] { ++finished; });
    app.RefreshMapLayers();
    app.initApplicationMode();
    double left = 0;
    double bottom = 0;
    double width = 0;
    double height = 0;
    app.getScreenMetrics(left, bottom, width, height);
    EXPECT_EQ(app.getClipboardManager(), &clipboard);
    EXPECT_EQ(app.getDisplayDevice(), nullptr);
    EXPECT_EQ(app.getFlightManager(), nullptr);

    EXPECT_EQ(delegate.calls(), (std::vector<std::string>{
                                    "ButtonPressed(19)",
                                    "SetZoom(4.5, false, true)",
                                    "SetMapCenter(10, -3)",
                                    "AnimateMapTo(47.5 8.25, 6, true)",
                                    "AnimateMapPath(-1 2, false)",
                                    "RefreshMapLayers()",
                                    "initApplicationMode()",
                                    "getScreenMetrics()",
                                    "getClipboardManager()",
                                    "getDisplayDevice()",
                                    "getFlightManager()",
                                }));
    EXPECT_EQ((std::vector<double>{left, bottom, width, height}), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(delegate.count("ButtonPressed"), 1);
    EXPECT_EQ(delegate.count("Button"), 0);
    delegate.lastPathCallable()();
    EXPECT_EQ(finished, 1);
}

TEST_F(ApplicationInterfacesTest, TheInMemoryClipboardKeepsText) {
    InMemoryClipboardManager clipboard;
    EXPECT_EQ(clipboard.getText(), "");
    clipboard.setText("KJFK KBOS");
    EXPECT_EQ(clipboard.getText(), "KJFK KBOS");
    clipboard.setText("");
    EXPECT_EQ(clipboard.getText(), "");
}

TEST_F(ApplicationInterfacesTest, DispatcherModeByModeText) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", false},           {"pilot", false},  {"dispatcher", true}, {"master", true},
        {"Dispatcher", false}, {"MASTER", false}, {"dispatcher ", false},
    };
    for (const auto& [mode, dispatcher] : cases) {
        setApplicationModeText(mode);
        EXPECT_EQ(applicationModeText(), mode);
        EXPECT_EQ(isDispatcherMode(), dispatcher) << '"' << mode << '"';
    }
}

TEST_F(ApplicationInterfacesTest, TheModeTextMayBeSetFromAnotherThread) {
    std::thread setter([] { setApplicationModeText("master"); });
    setter.join();
    EXPECT_TRUE(isDispatcherMode());
}

TEST_F(ApplicationInterfacesTest, UsageEventsReachTheHookWithTheirTexts) {
    kivtest::CapturingLogWriter log;
    {
        kivtest::RecordingUsageEvents events;
        UsageEventTracker& tracker = UsageEventTracker::getInstance();
        tracker.trackPopupWindow("Airport KJFK");
        tracker.trackWindowToggled("Legend", true);
        tracker.trackWindowToggled("Legend", false);
        tracker.trackEvent(11);
        using Event = kivtest::RecordingUsageEvents::Event;
        EXPECT_EQ(events.events(), (std::vector<Event>{{15, "Airport KJFK"},
                                                        {38, "Legend - enabled/dissabled"},
                                                        {38, "Legend - enabled/dissabled"},
                                                        {11, ""}}));
    }
    // No event has a counter yet: a counted event is logged as unknown.
    EXPECT_TRUE(log.contains("Event is not added in constructor or requires specific function call instead"));
}

TEST_F(ApplicationInterfacesTest, AFreshTrackerHasNoHook) {
    int seen = 0;
    UsageEventTracker::getInstance().setHook([&seen](int, const std::string&) { ++seen; });
    UsageEventTracker::destroyInstance();
    UsageEventTracker::getInstance().trackPopupWindow("x");
    EXPECT_EQ(seen, 0);
}

TEST_F(ApplicationInterfacesTest, FlightManagerObserversOverrideOnlyWhatTheyNeed) {
    struct SelectionObserver : FlightManagerObserver {
        void selectedFlightChanged(const std::string& key) override { keys.push_back(key); }
        std::vector<std::string> keys;
    };
    SelectionObserver observer;
    FlightManagerObserver& base = observer;
    base.flightUpdated("A_B_C_D");
    base.selectedFlightChanged("A_B_C_D");
    EXPECT_EQ(observer.keys, (std::vector<std::string>{"A_B_C_D"}));
}

}  // namespace
