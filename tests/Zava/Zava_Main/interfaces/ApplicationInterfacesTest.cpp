/*
 * Tests the interfaces through which the user interface reaches the application: the registered
 * delegate, the clipboard, the mode text, usage events and flight observers. It also covers
 * RecordingApplicationDelegate, the test delegate that writes each interface call down as text and
 * gives prepared answers. The delegate, the event tracker and the mode text are shared by the
 * whole process, so the fixture resets them after each test. Delegate tests prepare answers on the
 * concrete object, make their calls through the interface and finally compare the list of recorded
 * texts.
 */
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "Zava/Zava_Main/interfaces/FlightManagerObserver.h"
#include "Zava/Zava_Main/interfaces/InMemoryClipboardManager.h"
#include "Zava/Zava_Main/interfaces/NotificationData.h"
#include "Zava/Zava_Main/interfaces/TouchGesture.h"
#include "framework/exceptions/LoggedException.h"
#include "messaging/payloads/FlightRecords.h"
#include "weather/download/WxDownloadSettings.h"
#include "Zava/Zava_Main/interfaces/UsageEventTracker.h"
#include "flightplan/geodesy/LatLon.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/gui/RecordingApplicationDelegate.h"
#include "tests/support/gui/RecordingUsageEvents.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Gives the tests no data of its own. Its purpose is the cleanup of the process-wide state they
// change.
class ApplicationInterfacesTest : public ::testing::Test {
protected:
    // A delegate left registered would make the next setInstance call with a delegate throw. A
    // tracker left alive would keep its hook, and a left-over mode text would carry dispatcher
    // mode into another test.
    void TearDown() override {
        ApplicationDelegate::setInstance(nullptr);
        UsageEventTracker::destroyInstance();
        setApplicationModeText("");
    }
};

// Registration stores the pointer itself, without a copy, and nullptr takes it away again.
TEST_F(ApplicationInterfacesTest, NoDelegateUntilOneRegisters) {
    EXPECT_EQ(ApplicationDelegate::getInstance(), nullptr);
    kivtest::RecordingApplicationDelegate delegate;
    ApplicationDelegate::setInstance(&delegate);
    EXPECT_EQ(ApplicationDelegate::getInstance(), &delegate);
    ApplicationDelegate::setInstance(nullptr);
    EXPECT_EQ(ApplicationDelegate::getInstance(), nullptr);
}

// Shows the two sides of the recording delegate: calls are kept in order, and getters give back
// what a test has set or nullptr where nothing was set.
TEST_F(ApplicationInterfacesTest, TheRecordingDelegateKeepsCallsAndGivesSetAnswers) {
    kivtest::RecordingApplicationDelegate delegate;
    InMemoryClipboardManager clipboard;
    delegate.setClipboardManager(&clipboard);
    delegate.setScreenMetrics(1, 2, 3, 4);
    // Calls go through the interface from here on, as application code would make them. The
    // setters above belong to the concrete class and do not show up in the recorded list.
    ApplicationDelegate& app = delegate;

    app.ButtonPressed(19);
    app.SetZoom(4.5, false, true);
    app.DragMapTo(10, -3);
    app.AnimateMapTo(LatLon(47.5, 8.25), 6, true);
    int finished = 0;
    app.AnimateMapPath(LatLon(-1, 2), false, [&finished] { ++finished; });
    app.RefreshMapLayers();
    app.initApplicationMode();
    // Start values that differ from the prepared metrics, so the comparison with 1, 2, 3 and 4
    // shows that all four were written.
    double left = 0;
    double bottom = 0;
    double width = 0;
    double height = 0;
    app.getScreenMetrics(left, bottom, width, height);
    EXPECT_EQ(app.getClipboardManager(), &clipboard);
    EXPECT_EQ(app.getDisplayDevice(), nullptr);
    EXPECT_EQ(app.getFlightManager(), nullptr);

    // Getters are recorded like other operations. A position is written as latitude and longitude
    // with a space between, and the callable passed to AnimateMapPath does not appear in the text.
    EXPECT_EQ(delegate.calls(), (std::vector<std::string>{
                                    "ButtonPressed(19)",
                                    "SetZoom(4.5, false, true)",
                                    "DragMapTo(10, -3)",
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
    // Counting compares the whole operation name, so the beginning of "ButtonPressed" does not
    // count.
    EXPECT_EQ(delegate.count("Button"), 0);
    // The first pair of brackets fetches the stored callable and the second runs it. The delegate
    // does not run it by itself, so finished is 1 and not 2.
    delegate.lastPathCallable()();
    EXPECT_EQ(finished, 1);
}

// An empty text is a normal value: it is what a new clipboard returns, and setting it removes the
// earlier text.
TEST_F(ApplicationInterfacesTest, TheInMemoryClipboardKeepsText) {
    InMemoryClipboardManager clipboard;
    EXPECT_EQ(clipboard.getText(), "");
    clipboard.setText("KJFK KBOS");
    EXPECT_EQ(clipboard.getText(), "KJFK KBOS");
    clipboard.setText("");
    EXPECT_EQ(clipboard.getText(), "");
}

// Only the exact words "dispatcher" and "master" switch the mode on. Capital letters or a trailing
// space are enough to miss, and the text itself is kept exactly as given.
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

// The mode text belongs to the process and not to a thread, so a value set on one thread is seen
// on another.
TEST_F(ApplicationInterfacesTest, TheModeTextMayBeSetFromAnotherThread) {
    std::thread setter([] { setApplicationModeText("master"); });
    // Joining before the check makes sure the value has been set, and also lets the thread object
    // be destroyed properly.
    setter.join();
    EXPECT_TRUE(isDispatcherMode());
}

// Follows events from the tracker to the recorder. Window operations bring their own number and
// text, while trackEvent passes a bare number with an empty text.
TEST_F(ApplicationInterfacesTest, UsageEventsReachTheHookWithTheirTexts) {
    // Declared outside the block, because the last check reads the log after the recorder is gone.
    kivtest::CapturingLogWriter log;
    {
        kivtest::RecordingUsageEvents events;
        UsageEventTracker& tracker = UsageEventTracker::getInstance();
        tracker.trackPopupWindow("Airport KJFK");
        tracker.trackFlickWindow("Legend");
        tracker.trackFlickWindow("Legend");
        tracker.trackEvent(11);
        using Event = kivtest::RecordingUsageEvents::Event;
        // Opening a popup is event 15 with the window's name. Event 38 gets a fixed ending added
        // to the name, spelled as it stands here, and is reported for each call without merging
        // equal ones.
        EXPECT_EQ(events.events(), (std::vector<Event>{{15, "Airport KJFK"},
                                                        {38, "Legend - enabled/dissabled"},
                                                        {38, "Legend - enabled/dissabled"},
                                                        {11, ""}}));
        // This has to be checked before the next call, which writes exactly this message.
        EXPECT_FALSE(log.contains("Event is not added in constructor"));
        // An event with an operation of its own has no counter.
        tracker.trackEvent(15);
        // Number 15 belongs to trackPopupWindow, so asking for it through trackEvent is logged and
        // not delivered. The count stays at the four events from above.
        EXPECT_EQ(events.events().size(), 4U);
    }
    EXPECT_TRUE(log.contains("Event is not added in constructor or requires specific function call instead"));
}

// The hook belongs to the tracker object. Destroying the instance drops it, and the next
// getInstance starts with a new tracker that has none.
TEST_F(ApplicationInterfacesTest, AFreshTrackerHasNoHook) {
    int seen = 0;
    // The hook refers to a local variable, so it must not outlive this test. The destroyInstance
    // call below sees to that.
    UsageEventTracker::getInstance().setHook([&seen](int, const std::string&) { ++seen; });
    UsageEventTracker::destroyInstance();
    UsageEventTracker::getInstance().trackPopupWindow("x");
    EXPECT_EQ(seen, 0);
}

// The observer interface gives its operations an empty default, so a class can react to one event
// and ignore the others.
TEST_F(ApplicationInterfacesTest, FlightManagerObserversOverrideOnlyWhatTheyNeed) {
    struct SelectionObserver : FlightManagerObserver {
        void selectedFlightChanged(const std::string& key) override { keys.push_back(key); }
        std::vector<std::string> keys;
    };
    SelectionObserver observer;
    FlightManagerObserver& base = observer;
    // Not overridden, so nothing is recorded. The single key expected at the end comes from the
    // second call alone.
    base.flightUpdated("A_B_C_D");
    base.selectedFlightChanged("A_B_C_D");
    EXPECT_EQ(observer.keys, (std::vector<std::string>{"A_B_C_D"}));
}

// Changing the delegate takes two steps: clear the old one with nullptr, then register the new
// one. Each attempt to skip the first step throws and leaves the registration as it was.
TEST_F(ApplicationInterfacesTest, ASecondRegistrationThrowsUntilTheFirstIsCleared) {
    // The level has to include debug lines, because the message about clearing the delegate is
    // written at that level.
    kivtest::CapturingLogWriter log{zuz::LOG_DEBG};
    kivtest::RecordingApplicationDelegate first;
    kivtest::RecordingApplicationDelegate second;
    ApplicationDelegate::setInstance(&first);
    // Tries a different delegate and then the registered one itself, so even a repeated
    // registration is refused. The casts give both list elements the same type.
    for (ApplicationDelegate* again : {static_cast<ApplicationDelegate*>(&second), static_cast<ApplicationDelegate*>(&first)}) {
        try {
            ApplicationDelegate::setInstance(again);
            ADD_FAILURE() << "no exception";
        } catch (const LoggedException& error) {
            EXPECT_STREQ(error.what(), "ApplicationDelegate: Setting another singleton instance");
        }
        // Checked after each attempt: the exception must come before the stored pointer is
        // changed.
        EXPECT_EQ(ApplicationDelegate::getInstance(), &first);
    }
    bool loggedError = false;
    for (const auto& line : log.lines()) {
        // Level, module and beginning of the text must belong to the same line. Separate checks
        // could be satisfied by three different lines.
        if (line.level == zuz::LOG_ERROR && line.module == zuz::moduleId("CORE") &&
            line.text.rfind("Exception: ApplicationDelegate: Setting another singleton instance", 0) == 0) {
            loggedError = true;
        }
    }
    EXPECT_TRUE(loggedError);

    ApplicationDelegate::setInstance(nullptr);
    EXPECT_EQ(ApplicationDelegate::getInstance(), nullptr);
    bool loggedClear = false;
    for (const auto& line : log.lines()) {
        if (line.level == zuz::LOG_DEBG && line.module == zuz::moduleId("CORE") &&
            line.text.rfind("Setting ApplicationDelegate to nullptr.", 0) == 0) {
            loggedClear = true;
        }
    }
    EXPECT_TRUE(loggedClear);
    // With the place empty again, the delegate that was refused earlier is now accepted.
    ApplicationDelegate::setInstance(&second);
    EXPECT_EQ(ApplicationDelegate::getInstance(), &second);
}

// The interface brings a default answer of true, which an implementation may replace with its own.
TEST_F(ApplicationInterfacesTest, TheInterfaceSaysTheInternetIsAvailable) {
    kivtest::RecordingApplicationDelegate delegate;
    delegate.setInternetAvailable(false);
    // The qualified name switches off virtual dispatch and runs the interface's own version, so
    // the prepared false has no effect here. The next line calls normally and gets it.
    EXPECT_TRUE(delegate.ApplicationDelegate::IsInternetAvailable());
    EXPECT_FALSE(static_cast<ApplicationDelegate&>(delegate).IsInternetAvailable());
}

// One long run through the interface with its expected record. An operation whose text changes, or
// that is no longer recorded, shows up as a difference in the list at the end.
TEST_F(ApplicationInterfacesTest, TheRecordingDelegateRecordsEveryOperationWithItsArguments) {
    kivtest::RecordingApplicationDelegate delegate;
    delegate.setZoomLevel(7.5);
    delegate.setFlightPlanResult(true);
    // Part, code and position, in this order. The two flight plan calls below return them through
    // their output parameters.
    delegate.setIcaoErrors(1, 2, 3);
    delegate.setManualFlightPlanFields("EGLL", "KJFK", "DCT");
    delegate.setFirstStateFlag(true);
    delegate.setLargeDownloadOverAcars(true);
    ApplicationDelegate& app = delegate;

    int ran = 0;
    // Posting only queues the task. It runs when the test calls runPostedTasks, so a test decides
    // when delayed work takes place.
    app.PostTask([&ran] { ++ran; });
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(delegate.postedTaskCount(), 1U);
    delegate.runPostedTasks();
    EXPECT_EQ(ran, 1);

    EXPECT_EQ(app.getAuxiliaryManager(), nullptr);
    EXPECT_EQ(app.getWindowManager(), nullptr);
    app.AppWillEnterForeground();
    app.AppDidBecomeActive();
    app.AppWillResignActive();
    app.ButtonStateChanged(3, true);
    app.CheckButtonPressed(8, false);
    app.RequestPdfBriefing(zuz::com::UniqueFlight("BAW1", "2026-12-12", "10:00", "EGLL"));
    app.DeleteAllPreflightBriefings();
    Gui::NotificationData note;
    note.title = "T";
    note.text = "X";
    note.icon = "Misc/AlertCircle.png";
    // The negative value is recorded unchanged, as the -1 in the expected text shows.
    note.autoHideSeconds = -1;
    app.ShowNotification(note);
    app.ShowNotificationText("T", "X", "I");
    app.HideNotification("T", "X");
    app.SystemMessage("a", "b");
    app.OpenURL("https://example.invalid/");
    app.OpenDPF("/tmp/b.pdf");
    app.SendIssueReport("to", "subject", "body", "/tmp/r.zip");
    app.CenterMapOn(10.5, -20);
    app.ZoomInAt(1, 2);
    app.ZoomOutAt(3, 4);
    app.ZoomChangeEnded();
    TouchGesture gesture;
    gesture.phase = 1;
    gesture.x1 = 1;
    gesture.y1 = 2;
    gesture.x2 = 3;
    gesture.y2 = 4;
    app.HandleTouchGesture(gesture);
    app.ZoomGestureEnded();
    EXPECT_EQ(app.getZoomLevel(), 7.5);
    app.SetFlightLevel(350, true, false);
    const LatLon point(1, 2);
    // The kind is recorded as its number, 0 for Airport and 2 for Waypoint. A point is written as
    // its coordinates and a null pointer as "none".
    app.ShowPositionOnMap("KJFK", ApplicationDelegate::NavPointType::Airport, &point);
    app.ShowPositionOnMap("WPT", ApplicationDelegate::NavPointType::Waypoint, nullptr);
    app.ClearMapLayers();
    app.LoadInitialPosition();
    app.SaveInitialPosition();
    app.ApplyProductMinIntervals();
    EXPECT_TRUE(app.ConfirmFlightPlanFromFile("plan.xml"));
    app.ClearRoute();
    app.OnFlightPlanStorageChange();
    app.OnActiveFPChange();
    int part = 0;
    int code = 0;
    int at = 0;
    EXPECT_TRUE(app.LoadFullIcaoFlightPlan("(FPL)", code, at));
    // The call for a full plan has no parameter for the part and returns only code 2 and position
    // 3 of the prepared 1, 2, 3.
    EXPECT_EQ(std::make_pair(code, at), std::make_pair(2, 3));
    EXPECT_TRUE(app.LoadIcaoFlightPlanRoute("EGLL", "KJFK", "DCT", part, code, at));
    EXPECT_EQ(part, 1);
    std::string departure;
    std::string destination;
    std::string route;
    app.GetManualFlightPlanFields(departure, destination, route);
    EXPECT_EQ(departure + " " + destination + " " + route, "EGLL KJFK DCT");
    app.DownloadWeatherData();
    app.ApplySelectedTiles();
    // Recorded in a short form: product number, colon, value, then a plus or minus for the switch,
    // so the first choice reads "4:-60+". The separate flags become digits, giving "101".
    app.SetSelectedProducts({WxProductChoice{4, -60, true}, WxProductChoice{6, 120, false}}, {true, false, true});
    app.DataDownloadingWillStart();
    app.DataDownloadingDidFinish();
    app.DataDownloadingProgress(0.5F);
    app.DataDownloadingError("timeout");
    app.DataDownloadingSupress();
    app.RefreshWindows();
    app.SetObservationTime(1700000000, true);
    app.SetForecastTime(1700003600);
    app.UpdateProductTimes(1700007200);
    // Only the first flag was prepared, so differing answers show that the two are not mixed up.
    EXPECT_FALSE(app.isSecondStateFlagSet());
    EXPECT_TRUE(app.isFirstStateFlagSet());
    EXPECT_TRUE(app.isLargeDownloadOverAcars());
    app.OnCustomizationReceived();
    app.ShowRouteText(true);
    app.ShowStatusMessage(false, "Wrong password");
    app.SetUserInfo(true);
    EXPECT_EQ(app.getUserData(), nullptr);
    EXPECT_EQ(app.getWxDownloadSettings(), nullptr);

    // One entry for each interface call, in the order made. Preparation setters and runPostedTasks
    // leave no entry. Raw strings avoid escaped quotes, and the "(FPL)" line needs its own
    // delimiter because its text contains a closing bracket followed by a quote.
    const std::vector<std::string> expected = {
        "PostTask()",
        "getAuxiliaryManager()",
        "getWindowManager()",
        "AppWillEnterForeground()",
        "AppDidBecomeActive()",
        "AppWillResignActive()",
        "ButtonStateChanged(3, true)",
        "CheckButtonPressed(8, false)",
        R"(RequestPdfBriefing("BAW1", "2026-12-12", "10:00", "EGLL"))",
        "DeleteAllPreflightBriefings()",
        R"(ShowNotification("T", "X", "Misc/AlertCircle.png", -1))",
        R"(ShowNotificationText("T", "X", "I"))",
        R"(HideNotification("T", "X"))",
        R"(SystemMessage("a", "b"))",
        R"(OpenURL("https://example.invalid/"))",
        R"(OpenDPF("/tmp/b.pdf"))",
        R"(SendIssueReport("to", "subject", "body", "/tmp/r.zip"))",
        "CenterMapOn(10.5, -20)",
        "ZoomInAt(1, 2)",
        "ZoomOutAt(3, 4)",
        "ZoomChangeEnded()",
        "HandleTouchGesture(1, 1 2, 3 4)",
        "ZoomGestureEnded()",
        "getZoomLevel()",
        "SetFlightLevel(350, true, false)",
        R"(ShowPositionOnMap("KJFK", 0, 1 2))",
        R"(ShowPositionOnMap("WPT", 2, none))",
        "ClearMapLayers()",
        "LoadInitialPosition()",
        "SaveInitialPosition()",
        "ApplyProductMinIntervals()",
        R"(ConfirmFlightPlanFromFile("plan.xml"))",
        "ClearRoute()",
        "OnFlightPlanStorageChange()",
        "OnActiveFPChange()",
        R"x(LoadFullIcaoFlightPlan("(FPL)"))x",
        R"(LoadIcaoFlightPlanRoute("EGLL", "KJFK", "DCT"))",
        "GetManualFlightPlanFields()",
        "DownloadWeatherData()",
        "ApplySelectedTiles()",
        R"(SetSelectedProducts("4:-60+ 6:120-", "101"))",
        "DataDownloadingWillStart()",
        "DataDownloadingDidFinish()",
        "DataDownloadingProgress(0.5)",
        R"(DataDownloadingError("timeout"))",
        "DataDownloadingSupress()",
        "RefreshWindows()",
        "SetObservationTime(1700000000, true)",
        "SetForecastTime(1700003600)",
        "UpdateProductTimes(1700007200)",
        "isSecondStateFlagSet()",
        "isFirstStateFlagSet()",
        "isLargeDownloadOverAcars()",
        "OnCustomizationReceived()",
        "ShowRouteText(true)",
        R"(ShowStatusMessage(false, "Wrong password"))",
        "SetUserInfo(true)",
        "getUserData()",
        "getWxDownloadSettings()",
    };
    EXPECT_EQ(delegate.calls(), expected);
}

// Four threads use the recorder at once, so neither its task queue nor its list of calls may lose
// an entry.
TEST_F(ApplicationInterfacesTest, TheRecordingDelegateTakesPostsFromManyThreads) {
    kivtest::RecordingApplicationDelegate delegate;
    std::atomic<int> ran{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Captures by reference are fine here because the threads are joined before delegate and
        // ran go out of scope.
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                delegate.PostTask([&ran] { ++ran; });
                delegate.ShowNotificationText("t", "x", "");
            }
        });
    }
    // All posting must be finished before the queue is run, or late tasks would be missing from
    // the total.
    for (auto& thread : threads) thread.join();
    delegate.runPostedTasks();
    // 4 threads with 500 rounds each give 2000 tasks and 2000 notifications. A lost update would
    // make one of the counts smaller.
    EXPECT_EQ(ran.load(), 2000);
    EXPECT_EQ(delegate.count("ShowNotificationText"), 2000);
}

}  // namespace
