/*
 * Drives a controller derived from GuiManagerBase with notifications, AIRAC events and sign-in
 * results, and checks the pop-ups, dialogs and recorded calls that follow. A test sets its fakes,
 * calls start() to build the controller on them, posts through the hub, and then runs frames.
 * Posting may raise a flag or write a log line at once, while windows and pop-ups are expected to
 * change in the next frame. frame() is one short update, and framesFor() also draws and lets
 * pop-up time pass. The application mode, the sign-in state and the fakes are shared with the
 * controller, so the moment at which a test changes them matters.
 */
#include "Zava/Zava_Main/GuiManagerBase.h"

#include "Zava/Graphics/GUI/Components/ButtonDialog.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Zava_Main/ConnectionServices.h"
#include "Zava/Zava_Main/interfaces/IFlightManager.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "screens/dialogs/CustomizationNotAvailableDialog.h"
#include "screens/dialogs/CustomizationUpdatedDialog.h"
#include "screens/map/NotificationWindowManager.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/dialogs/PreflightDialog.h"
#include "screens/dialogs/AidSelectionWindow.h"
#include "screens/startup/StartupWarningDialog.h"
#include "screens/uplink/SettingsDialog.h"
#include "services/dispatcher/IProfilesManager.h"
#include "tests/Zava/Zava_Main/support/ControllerFixture.h"
#include "tests/services/support/FakeEfbClient.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeCustomizationManager.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using kivtest::Calls;

/// The transport the services report, switchable to ACARS.
class NotifyConnectionServices final : public IConnectionServices {
public:
    bool isAcarsFeatureEnabled() override { return false; }
    int getComAdapterType() override { return acars ? 1 : 0; }
    // Succeeds only for the type already in force. With acars false, type 0 gives true and type 1
    // gives false, and nothing is switched either way.
    bool setComAdapterType(int type) override { return type == getComAdapterType(); }
    bool isAcarsAdapter() override { return acars; }
    bool findStartupValue(const std::string&, std::string&) override { return false; }
    // Hands out a copy. While address is empty, the pop-ups about a failed connection carry a
    // title and no text.
    std::string brokerAddress() override { return address; }

    // Atomic, so that a test can flip it while another thread asks for the adapter. Both
    // getComAdapterType() and isAcarsAdapter() derive from it, so the two answers agree.
    std::atomic<bool> acars{false};
    std::string address;
};

/// The controller with the operations of other topics that the notification bodies call recorded.
class NotifyController final : public GuiManagerBase {
public:
    // The display goes straight into the inherited displayDevice, as the environment does not
    // carry it.
    NotifyController(Environment environment, DisplayDevice* display) : GuiManagerBase(std::move(environment)) {
        displayDevice = display;
    }

    void SystemMessage(const std::string&, const std::string&) override {}
    bool OpenURL(const std::string&) override { return true; }
    // The path becomes part of the recorded text, so one comparison checks the operation, its
    // argument and its place in the order.
    void OpenDPF(const std::string& path) override { calls.push_back("OpenDPF(" + path + ")"); }
    void SendIssueReport(const std::string&, const std::string&, const std::string&, const std::string&) override {}
    void ShowManual() override {}
    void SetUserInfo(bool) override {}
    void ShowStatusMessage(bool, const std::string&) override {}
    void LoadInitialPosition() override {}
    // Answers from the flag below, which lets a test choose between the two failure messages for a
    // signed-in crew: no Internet, or no data center.
    bool IsInternetAvailable() override { return internet; }
    void ShowRouteText(bool force) override { calls.push_back(force ? "ShowRouteText(true)" : "ShowRouteText(false)"); }
    void RefreshWindows() override { calls.push_back("RefreshWindows"); }
    void RefreshMapLayers() override { calls.push_back("RefreshMapLayers"); }
    void ClearRoute() override { calls.push_back("ClearRoute"); }
    void OnFlightPlanStorageChange() override { calls.push_back("OnFlightPlanStorageChange"); }
    void OnActiveFPChange() override { calls.push_back("OnActiveFPChange"); }
    // Recorded as for example "ButtonStateChanged(3, false)". The tests compare this text exactly,
    // so spacing and the spelling of the bool count.
    void ButtonStateChanged(int productId, bool on) override {
        calls.push_back("ButtonStateChanged(" + std::to_string(productId) + (on ? ", true)" : ", false)"));
    }

    // Compares the whole recorded text, arguments included: "ShowRouteText" alone matches nothing,
    // "ShowRouteText(false)" does.
    bool called(const std::string& call) const { return std::ranges::find(calls, call) != calls.end(); }

    using GuiManagerBase::onAiracEvent;
    using GuiManagerBase::onProfilesSetAside;

    // Read whenever the controller asks, so a test may change it after start().
    std::atomic<bool> internet{true};
    // Holds the calls in the order they were made. start() empties it, so a test sees only what
    // its own steps caused.
    Calls calls;
};

// Owns the controller under test together with the fakes it is built on. A test sets mode, sign-in
// state and fakes first, then calls start(); nothing is built in SetUp(), because several tests
// need a different state during the start itself.
class GuiManagerBaseNotificationsTest : public kivtest::ControllerFixture {
protected:
    // The base fixture is set up first, then the connection services are replaced, so that a
    // controller started later finds link in their place.
    void SetUp() override {
        ControllerFixture::SetUp();
        replaceConnectionServices(&link);
    }

    // Reverse order of use: the controller goes first, while the services it was built on still
    // exist, then the replaced connection services, then the base fixture.
    void TearDown() override {
        made.reset();
        replaceConnectionServices(nullptr);
        ControllerFixture::TearDown();
    }

    // Builds the controller, hands it its managers, creates the windows, then draws and runs one
    // frame so that the work of the start is over before the test begins. To start a second time,
    // reset made first: the assignment below would otherwise build the new controller while the
    // old one still lives.
    NotifyController& start() {
        GuiManagerBase::Environment env = environment();
        // A provider rather than a pointer: withClient is looked at on each call, and false makes
        // the controller see no client at all.
        env.efbClient = [this] { return withClient ? &efbClient : nullptr; };
        env.customization = [this] { return &customization; };
        made = std::make_unique<NotifyController>(std::move(env), &screen);
        made->setWxDataManager(&services.weather);
        made->setFlightPlanStorage(&services.storage);
        made->setFlightPlanManager(&services.fplManager);
        made->setPbManager(&services.briefings);
        made->InitWindow(&services.airac, view.get());
        made->InitMapAndServices(&services.airac);
        made->draw();
        frame();
        // Drops what the start itself recorded. Without this the tests that compare the whole list
        // would fail on calls they did not cause.
        made->calls.clear();
        return *made;
    }

    // Takes the posted work without drawing. Tests that depend on how long a pop-up has been up
    // use framesFor() instead.
    void frame() { made->update(0.1); }

    /// The broker connection comes up and the frame takes it.
    void connect() {
        // Tests call this before "LOST", a missing customization or an offer of navigation data,
        // because each of these is shown only once a connection has come up.
        hub.notify("Connection", "ESTABLISHED");
        frame();
    }

    /// Frames with their drawing, which lays the pop-ups out, until that much time has passed.
    void framesFor(double seconds) {
        // Runs whole frames of 0.25 s and rounds up: 1.75 gives 7 frames, 0.3 gives 2, 0 gives
        // none. The small tolerance keeps a rounding error in t from adding a frame at the end.
        for (double t = 0.0; t < seconds - 1e-9; t += 0.25) {
            made->update(0.25);
            made->draw();
        }
    }

    // Needs a started controller: made is empty before start() and after made.reset().
    Gui::ZavaWindowManager& windows() { return *made->getWindowManager(); }

    // Counts a modal waiting in the queue as shown, since the dialogs of the start may still be in
    // front of it. Tests that need it on the screen itself ask isVisible().
    bool isShown(Gui::Window& window) { return window.isVisible() || windows().isModalQueued(&window); }

    // Each pop-up becomes "title|text", in the window's order. One without text keeps the bar, as
    // in "Connecting|".
    std::vector<std::string> popUpTitles() {
        std::vector<std::string> titles;
        for (const Gui::NotificationData& shown : windows().getNotificationWindowManager().getShown()) {
            titles.push_back(shown.title + "|" + shown.text);
        }
        return titles;
    }

    // Gives the same value to the map, route and weather keys that the product tests rely on: "1"
    // for on, "0" for off. It writes the values directly, so the controller learns of them only
    // through a "CustomizationChanged" posted afterwards.
    void setAllFeatures(const std::string& value) {
        for (const char* key : {"map_centering.enabled", "ownship_position.enabled", "flightplan.enabled",
                                "weather.observations.products.nex_rad.enabled",
                                "weather.observations.products.europe.enabled",
                                "weather.observations.products.australia.enabled",
                                "weather.observations.products.japan.enabled",
                                "weather.observations.products.sat.enabled",
                                "weather.observations.products.lightning.enabled",
                                "weather.observations.products.pireps.enabled",
                                "weather.forecasts.products.winds.enabled",
                                "weather.observations.products.cb_nowcast.enabled",
                                "weather.observations.products.conrad.enabled"}) {
            customization.set(key, value);
        }
    }

    NotifyConnectionServices link;
    kivtest::FakeEfbClient efbClient;
    // Set it before start() to run the whole test without a client, since the provider reads it
    // from the first call on.
    bool withClient = true;
    kivtest::FakeCustomizationManager customization;
    // Declared last, so it is destroyed before the fakes above even if TearDown() did not run.
    std::unique_ptr<NotifyController> made;
};

// ---- The notifications: nothing but a flag, a text or a task on the posting thread ----

struct NotificationEffectCase {
    // Name and text of the notification, passed to the hub as they are and joined again for the
    // name of the test case.
    const char* name;
    const char* text;
    /// A broker connection came up before.
    bool online;
    /// What the GUI thread shows once a frame ran; false before it.
    std::function<bool(GuiManagerBaseNotificationsTest&, NotifyController&)> effect;
};

// Opens protected helpers of the fixture to the lambdas of the table. These are not members, and
// they receive the fixture by its base type, so they cast to this class to reach the public
// functions.
class NotificationEffectTable : public GuiManagerBaseNotificationsTest,
                            public ::testing::WithParamInterface<NotificationEffectCase> {
public:
    bool effectOf(NotifyController& controller) { return GetParam().effect(*this, controller); }
    bool shownDialog(Gui::Window& window) { return isShown(window); }
    std::vector<std::string> titles() { return popUpTitles(); }
    // The number of times the pending downloads were cancelled, as counted by the fake client.
    int cancels() const { return efbClient.cancelledDownloads; }
};

// Evaluates the same condition twice: false right after posting, true after one frame. The first
// check catches a handler that touches the windows on the posting thread, the second one that
// loses the notification.
TEST_P(NotificationEffectTable, TakeEffectOnlyInTheNextFrame) {
    NotifyController& controller = start();
    if (GetParam().online) {
        // Some effects exist only after a connection: without it "LOST" would show no pop-up and
        // the missing customization no dialog.
        connect();
    }

    hub.notify(GetParam().name, GetParam().text);
    EXPECT_FALSE(effectOf(controller)) << "acted on the posting thread";

    frame();
    EXPECT_TRUE(effectOf(controller));
}

// Test names may not hold spaces or colons, so anything that is not a letter or digit becomes an
// underscore: "UTAS: device connected" with an empty text gives "UTAS__device_connected_". The
// text takes part because "Connection" occurs with more than one.
std::string notificationCaseName(const ::testing::TestParamInfo<NotificationEffectCase>& info) {
    std::string name;
    for (const char c : std::string(info.param.name) + "_" + info.param.text) {
        // The cast matters: isalnum is undefined for a negative char.
        name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
    }
    return name;
}

// One row for each notification, with the text it carries, whether a connection came first, and
// what proves its effect. An effect must be false before the frame, so a row cannot use a
// condition that already holds after the start.
INSTANTIATE_TEST_SUITE_P(
    Table, NotificationEffectTable,
    ::testing::Values(
        NotificationEffectCase{"UTAS: device connected", "", false,
                         [](auto&, NotifyController& c) { return c.isSecondStateFlagSet(); }},
        NotificationEffectCase{"UTAS: device list updated", "AID-1 AID-2", false,
                         [](auto& t, NotifyController& c) {
                             // The text is split at the space into two names. The window must both
                             // hold them and be shown.
                             auto& window = c.getWindowManager()->getAidSelectionWindow();
                             return window.getDevices() == std::vector<std::string>{"AID-1", "AID-2"} &&
                                    static_cast<NotificationEffectTable&>(t).shownDialog(window);
                         }},
        NotificationEffectCase{"Connection", "LOST", true,
                         [](auto& t, NotifyController& c) {
                             // Three effects of one event: the pop-up, exactly one cancellation of
                             // pending downloads, and a refresh of the windows.
                             auto& test = static_cast<NotificationEffectTable&>(t);
                             return test.titles() == std::vector<std::string>{"Connection lost|"} &&
                                    test.cancels() == 1 && c.called("RefreshWindows");
                         }},
        NotificationEffectCase{"Connection", "INIT", false,
                         [](auto& t, NotifyController&) {
                             return static_cast<NotificationEffectTable&>(t).titles() ==
                                    std::vector<std::string>{"Connecting|"};
                         }},
        NotificationEffectCase{"CustomizationNotAvailable", "", true,
                         [](auto& t, NotifyController& c) {
                             return static_cast<NotificationEffectTable&>(t).shownDialog(
                                 c.getWindowManager()->getCustomizationNotAvailableDialog());
                         }},
        NotificationEffectCase{"CustomizationChanged", "", false,
                         [](auto&, NotifyController& c) { return c.called("ShowRouteText(false)"); }},
        NotificationEffectCase{"FlightPlan changed", "PRIMARY", false,
                         [](auto&, NotifyController& c) { return c.called("OnFlightPlanStorageChange"); }},
        NotificationEffectCase{"Active FlightPlan changed", "OTHER", false,
                         [](auto&, NotifyController& c) { return c.called("OnActiveFPChange"); }},
        NotificationEffectCase{"PreflightBriefing received", "ready", false,
                         [](auto& t, NotifyController& c) {
                             return static_cast<NotificationEffectTable&>(t).shownDialog(
                                 c.getWindowManager()->getPreflightDialog());
                         }}),
    notificationCaseName);

// The first flag follows each posting at once, while the window follows the frame. An empty text
// clears the flag and also withdraws the "AID-1" still waiting, so the frame finds nothing to
// deliver.
TEST_F(GuiManagerBaseNotificationsTest, TheDeviceListIsKnownAtOnceAndAnEmptyListForgetsItWithoutDelivering) {
    NotifyController& controller = start();

    hub.notify("UTAS: device list updated", "AID-1");
    EXPECT_TRUE(controller.isFirstStateFlagSet());
    hub.notify("UTAS: device list updated", "");
    EXPECT_FALSE(controller.isFirstStateFlagSet());
    frame();

    EXPECT_TRUE(windows().getAidSelectionWindow().getDevices().empty());
    EXPECT_FALSE(isShown(windows().getAidSelectionWindow()));
}

// Three postings fall between two frames, and only the state after the frame is read. The first
// run ends connected and the second disconnected, so the flag must be able to move both ways.
TEST_F(GuiManagerBaseNotificationsTest, SeveralDeviceStatesBetweenTwoFramesLeaveTheLastOne) {
    NotifyController& controller = start();

    hub.notify("UTAS: device connected", "");
    hub.notify("UTAS: device disconnected", "");
    hub.notify("UTAS: device connected", "");
    frame();
    EXPECT_TRUE(controller.isSecondStateFlagSet());

    hub.notify("UTAS: device disconnected", "");
    hub.notify("UTAS: device connected", "");
    hub.notify("UTAS: device disconnected", "");
    frame();
    EXPECT_FALSE(controller.isSecondStateFlagSet());
}

// Splits the two halves of the work: the log line is there before any frame, the setting is not.
// The preference starts as "ACARS" so that the change to "Broadband" is visible.
TEST_F(GuiManagerBaseNotificationsTest, TheLinkPreferenceIsLoggedOnThePostingThreadAndAppliedByTheFrame) {
    NotifyController& controller = start();
    controller.getWxDownloadSettings()->currentSettings().connectionType = "ACARS";

    hub.notify("airbusClass2Connection", "0");
    EXPECT_TRUE(log.contains("GuiManagerBase received AirbusClass2 connection event 0"));
    EXPECT_EQ(controller.getWxDownloadSettings()->currentSettings().connectionType, "ACARS");

    frame();
    EXPECT_EQ(controller.getWxDownloadSettings()->currentSettings().connectionType, "Broadband");
}

// ---- Pop-ups ----

TEST_F(GuiManagerBaseNotificationsTest, PopUpsAskedForOnAnotherThreadReachTheWindowOnlyInTheFrame) {
    // Two pop-ups are asked for on another thread, and one of them is asked to close again before
    // any frame ran. Both still appear, in the order of the requests.
    NotifyController& controller = start();

    std::thread other([&controller] {
        controller.ShowNotificationText("Error", "Switch unsuccessful", "Misc/AlertCircle.png");
        controller.ShowNotificationText("Kept", "", "");
        controller.HideNotification("Kept", "");
    });
    // Joining first makes the next check meaningful: all three requests are complete, and still
    // nothing has reached the window.
    other.join();
    EXPECT_TRUE(windows().getNotificationWindowManager().getShown().empty());

    frame();
    EXPECT_EQ(popUpTitles(), (std::vector<std::string>{"Error|Switch unsuccessful", "Kept|"}))
        << "a pop-up asked to close stays its minimum time";
    const std::vector<Gui::NotificationData> shown = windows().getNotificationWindowManager().getShown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].icon, "Misc/AlertCircle.png");
    // The time a pop-up gets when ShowNotificationText() is called without naming one.
    EXPECT_EQ(shown[0].autoHideSeconds, 8.0);

    // Three more seconds take "Kept" past its minimum time, so its early close request is carried
    // out. "Error" is still within its 8 seconds.
    framesFor(3.0);
    EXPECT_EQ(popUpTitles(), std::vector<std::string>{"Error|Switch unsuccessful"});
}

// Follows one chain of states by the clock. A state that ends closes its pop-up, but not before
// the pop-up has been up for its minimum time, so two states can overlap on the screen.
TEST_F(GuiManagerBaseNotificationsTest, ConnectionStatesFollowEachOtherInThePopUps) {
    start();
    connect();

    hub.notify("Connection", "INIT");
    framesFor(1.0);
    EXPECT_EQ(popUpTitles(), std::vector<std::string>{"Connecting|"});

    // "Connecting" has been up for 1.0 s and reaches 1.5 s here: too short to go, so the new state
    // is added behind it.
    hub.notify("Connection", "LOST");
    framesFor(0.5);
    EXPECT_EQ(popUpTitles(), (std::vector<std::string>{"Connecting|", "Connection lost|"}))
        << "Connecting has not been shown its minimum time yet";
    // Brings "Connecting" to 3.25 s, past its minimum, and it leaves. "Connection lost" stands at
    // 2.25 s.
    framesFor(1.75);
    EXPECT_EQ(popUpTitles(), std::vector<std::string>{"Connection lost|"});

    // "Connection lost" reaches 2.75 s and stays although the connection is back. The 2.5 s that
    // follow take it past its minimum and empty the window.
    hub.notify("Connection", "ESTABLISHED");
    framesFor(0.5);
    EXPECT_EQ(popUpTitles(), std::vector<std::string>{"Connection lost|"});
    framesFor(2.5);
    EXPECT_TRUE(popUpTitles().empty());
}

// In dispatcher mode the plan names are those of flights. A change counts only if its name equals
// the selected flight, it acts in the frame, and it acts once.
TEST_F(GuiManagerBaseNotificationsTest, AChangedPlanOfTheSelectedFlightReachesTheGuiThreadInTheFrame) {
    setApplicationModeText("dispatcher");
    NotifyController& controller = start();
    IFlightManager* flights = controller.getFlightManager();
    ASSERT_NE(flights, nullptr);
    flights->selectFlight("LH400_EDDF_2026-12-13_1000");
    frame();
    // The selection may have caused calls of its own; clearing them lets the comparisons below
    // cover the whole list.
    controller.calls.clear();

    hub.notify("FlightPlan changed", "LH401_EDDF_2026-12-13_1200");
    frame();
    EXPECT_FALSE(controller.called("OnActiveFPChange")) << "another flight";

    hub.notify("FlightPlan changed", "LH400_EDDF_2026-12-13_1000");
    EXPECT_FALSE(controller.called("OnActiveFPChange")) << "not on the posting thread";
    frame();
    EXPECT_EQ(controller.calls, kivtest::Calls{"OnActiveFPChange"});
    // A second frame without a new notification must add nothing, which shows that the first one
    // used up the pending change.
    frame();
    EXPECT_EQ(controller.calls, kivtest::Calls{"OnActiveFPChange"}) << "once per change";
}

// Posting and selecting run against each other on two threads. There is no expectation on the
// outcome: the test passes when both sides finish, and it gives a thread checker something to
// observe.
TEST_F(GuiManagerBaseNotificationsTest, PlanChangesFromAServiceThreadWhileTheGuiThreadSelectsFlights) {
    setApplicationModeText("dispatcher");
    NotifyController& controller = start();
    IFlightManager* flights = controller.getFlightManager();
    std::atomic<bool> done{false};
    std::thread service([this, &done] {
        for (int i = 0; i < 1000; ++i) {
            // Three names in rotation on both sides, so the posted flight is sometimes the
            // selected one and sometimes not.
            hub.notify("FlightPlan changed", "F" + std::to_string(i % 3) + "_EDDF_2026-12-13_1000");
        }
        done = true;
    });
    for (int i = 0; !done; ++i) {
        flights->selectFlight("F" + std::to_string(i % 3) + "_EDDF_2026-12-13_1000");
        frame();
    }
    // The controller is destroyed only after the join, so no notification can arrive while it goes
    // away.
    service.join();
    made.reset();
}

// Four threads post pop-ups and notifications while this thread runs frames. Every title and text
// pair is distinct, "thread 2" with "7" for example, so a lost or doubled pop-up changes the final
// count.
TEST_F(GuiManagerBaseNotificationsTest, PopUpsAndNotificationsFromSeveralThreadsWhileFramesRunAreEachShownOnce) {
    NotifyController& controller = start();
    constexpr int kThreads = 4;
    constexpr int kPerThread = 25;
    std::atomic<int> finished{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                controller.ShowNotificationText("thread " + std::to_string(t), std::to_string(i), "");
                // The other notifications are mixed in to make the queues interleave. None of them
                // may add a pop-up, or the count below would be off.
                hub.notify(i % 2 == 0 ? "UTAS: device connected" : "UTAS: device disconnected", "");
                hub.notify("UTAS: device list updated", "AID-" + std::to_string(t));
                hub.notify("airbusClass2Connection", "0");
                hub.notify("FlightPlan changed", "PRIMARY");
            }
            ++finished;
        });
    }
    // Bounds the frame loop at a minute in case a poster does not finish. The joins below still
    // wait for all of them.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (finished < kThreads && std::chrono::steady_clock::now() < deadline) {
        frame();
    }
    for (std::thread& poster : posters) {
        poster.join();
    }
    // A poster may have posted after the last frame of the loop; this frame takes what is left.
    frame();

    // 4 threads with 25 pop-ups each: exactly 100.
    EXPECT_EQ(windows().getNotificationWindowManager().getShown().size(),
              static_cast<std::size_t>(kThreads * kPerThread));
    EXPECT_TRUE(controller.called("OnFlightPlanStorageChange"));
}

// Skips start(), so InitWindow() never ran and there is no window manager. The call must then log
// and return instead of reaching for a dialog.
TEST_F(GuiManagerBaseNotificationsTest, WithoutWindowsAReceivedCustomizationIsLogged) {
    made = std::make_unique<NotifyController>(environment(), &screen);

    made->OnCustomizationReceived();

    EXPECT_TRUE(log.contains("OnCustomizationReceived(...): ZavaWindowManager is nullptr"));
}

// ---- Connection events ----

struct ConnectionEventCase {
    const char* text;
    // Together with signedIn this selects the message of "FAILED"; the other states do not depend
    // on it in the table.
    bool internet;
    bool signedIn;
    bool acars;
    // The expected pop-ups as "title|text", complete and in order; empty when the event must stay
    // silent.
    std::vector<std::string> shown;
    // The expected number of cancellations, which also decides whether a refresh of the windows is
    // expected.
    int cancels;
    /// A broker connection came up before.
    bool online = false;
};

class ConnectionEventTable : public GuiManagerBaseNotificationsTest, public ::testing::WithParamInterface<ConnectionEventCase> {
public:
    std::vector<std::string> titles() { return popUpTitles(); }
};

// Checks three things for each state: the pop-up, the cancelled downloads and the refresh. The
// last two go together, and the silent rows show that they do not depend on a pop-up.
TEST_P(ConnectionEventTable, ShowTheStateAndCancelPendingWeatherUnlessConnecting) {
    const ConnectionEventCase& row = GetParam();
    // Set before start(), so the controller never sees a different sign-in state.
    signedIn = row.signedIn;
    NotifyController& controller = start();
    controller.internet = row.internet;
    if (row.online) {
        connect();
    }
    // Set after the connection has come up, so a row with both flags first gets its connection
    // over the normal link.
    link.acars = row.acars;

    hub.notify("Connection", row.text);
    frame();

    EXPECT_EQ(titles(), row.shown);
    EXPECT_EQ(efbClient.cancelledDownloads, row.cancels);
    EXPECT_EQ(controller.called("RefreshWindows"), row.cancels > 0);
    for (const Gui::NotificationData& shown : windows().getNotificationWindowManager().getShown()) {
        // The pop-ups of the connection have no time limit: they go when another state replaces
        // them, not by themselves.
        EXPECT_EQ(shown.autoHideSeconds, -1.0) << shown.title;
    }
}

// "FAILED" first blames the Internet, then the data center if signed in, otherwise it asks to sign
// in. "LOST" without an earlier connection shows nothing but still cancels. Unknown texts such as
// "REFUSED" and the lower-case "lost" are silent and cancel too, as the comparison is exact. Over
// ACARS the pop-up is suppressed while the cancellation stays.
INSTANTIATE_TEST_SUITE_P(
    Table, ConnectionEventTable,
    ::testing::Values(ConnectionEventCase{"INIT", true, false, false, {"Connecting|"}, 0},
                      ConnectionEventCase{"ESTABLISHED", true, false, false, {}, 0},
                      ConnectionEventCase{"LOST", true, false, false, {"Connection lost|"}, 1, true},
                      ConnectionEventCase{"LOST", true, false, false, {}, 1},
                      ConnectionEventCase{"FAILED", false, true, false, {"No Internet connection|"}, 1},
                      ConnectionEventCase{"FAILED", true, true, false, {"No connection to data center|"}, 1},
                      ConnectionEventCase{"FAILED", true, false, false, {"Sign In to retrieve data from server|"}, 1},
                      ConnectionEventCase{"REFUSED", true, false, false, {}, 1},
                      ConnectionEventCase{"lost", true, false, false, {}, 1},
                      ConnectionEventCase{"LOST", true, false, true, {}, 1, true},
                      ConnectionEventCase{"INIT", true, false, true, {}, 0}));

// Runs through lost and connecting before the connection comes up. "Connection lost" has to leave
// for "Connecting", and "Connecting" for nothing.
TEST_F(GuiManagerBaseNotificationsTest, EstablishedClosesTheOtherStatesAndAppliesTheProductIntervals) {
    start();
    connect();
    hub.notify("Connection", "LOST");
    frame();
    hub.notify("Connection", "INIT");
    frame();
    // Lets both pop-ups pass their minimum time: "Connection lost" goes, and "Connecting" is old
    // enough to close in the first frame after "ESTABLISHED".
    framesFor(3.0);
    EXPECT_EQ(popUpTitles(), std::vector<std::string>{"Connecting|"});
    dispatcherManager.calls.clear();

    hub.notify("Connection", "ESTABLISHED");
    framesFor(0.25);

    EXPECT_TRUE(popUpTitles().empty()) << "shown longer than the minimum time: closed at once";
    // No dispatcher mode is set, so coming online stops the polling of flight lists. That must be
    // the sole call to the dispatcher manager.
    EXPECT_EQ(dispatcherManager.calls, Calls{"stopAutoUpdate"});
}

// Polling depends on both the connection and the mode, and either may come first. Here the
// connection is first, so the change of mode has to start the polling and a later change has to
// stop it.
TEST_F(GuiManagerBaseNotificationsTest, ADispatcherModeArrivingAfterTheConnectionStartsAndStopsThePolling) {
    setApplicationModeText("none");
    start();
    hub.notify("Connection", "ESTABLISHED");
    frame();
    // With the mode "none" the connection leads to one stop and no start.
    EXPECT_EQ(std::ranges::count(dispatcherManager.calls, "stopAutoUpdate"), 1);
    dispatcherManager.calls.clear();

    // The sign-in's customization makes the client a dispatcher's: its flight lists are polled from then on.
    setApplicationModeText("dispatcher");
    hub.notify("CustomizationChanged", "");
    frame();
    EXPECT_EQ(std::ranges::count(dispatcherManager.calls, "startAutoUpdate"), 1) << "started once";
    hub.notify("CustomizationChanged", "");
    frame();
    EXPECT_EQ(std::ranges::count(dispatcherManager.calls, "startAutoUpdate"), 1) << "the mode is unchanged";

    dispatcherManager.calls.clear();
    setApplicationModeText("pilot");
    hub.notify("CustomizationChanged", "");
    frame();
    EXPECT_EQ(std::ranges::count(dispatcherManager.calls, "stopAutoUpdate"), 1);
}

// The counterpart to the test above: in dispatcher mode but without a connection, a changed
// customization must not start the polling.
TEST_F(GuiManagerBaseNotificationsTest, WithoutAConnectionAChangedModeLeavesThePollingAlone) {
    setApplicationModeText("dispatcher");
    start();
    hub.notify("Connection", "LOST");
    frame();
    dispatcherManager.calls.clear();

    hub.notify("CustomizationChanged", "");
    frame();
    EXPECT_EQ(std::ranges::count(dispatcherManager.calls, "startAutoUpdate"), 0);
}

// The suppressed message is written to the log with the name and text of the event, so it can
// still be traced.
TEST_F(GuiManagerBaseNotificationsTest, OverAcarsTheConnectionMessageIsLoggedInsteadOfShown) {
    start();
    link.acars = true;

    hub.notify("Connection", "LOST");
    frame();

    EXPECT_TRUE(log.contains("Messages are disabled. Hidden message: (Connection LOST)"));
}

// The event is taken in the frame, finds no client and ends there: one log line, no pop-up and no
// refresh, although "LOST" would normally cause a refresh.
TEST_F(GuiManagerBaseNotificationsTest, WithoutTheServicesClientAConnectionEventIsLoggedAndDoesNothing) {
    withClient = false;
    NotifyController& controller = start();

    hub.notify("Connection", "LOST");
    frame();

    EXPECT_TRUE(log.contains("ConnectionEvent(...): services is NULL"));
    EXPECT_TRUE(popUpTitles().empty());
    EXPECT_FALSE(controller.called("RefreshWindows"));
}

// ---- Start-up windows ----

TEST_F(GuiManagerBaseNotificationsTest, ADeviceListAfterTheSettingsWaitsUntilTheSettingsClose) {
    // The device selection and the settings share one place at the start. claimWxSettings() and
    // claimAidSelection() return false when the caller may show its window now, and true when it
    // has to wait for the other one. onStartupWindowClosed() hands the place to whoever waits.
    NotifyController& controller = start();
    Gui::AidSelectionWindow& devices = windows().getAidSelectionWindow();

    EXPECT_FALSE(controller.claimWxSettings());
    hub.notify("UTAS: device list updated", "AID-1");
    frame();
    EXPECT_FALSE(isShown(devices));
    // The list reaches the window in the frame even though the window stays closed, so it is ready
    // when its turn comes.
    EXPECT_EQ(devices.getDevices(), std::vector<std::string>{"AID-1"});

    controller.onStartupWindowClosed();
    EXPECT_TRUE(isShown(devices));
    // ShowRouteText(false) is how the settings are opened; here they were the window that closed,
    // so they must not come again.
    EXPECT_FALSE(controller.called("ShowRouteText(false)"));
}

// The same rule the other way round: the devices show first, the claim of the settings is answered
// with true and remembered, and closing the devices opens the settings once.
TEST_F(GuiManagerBaseNotificationsTest, SettingsAfterTheDeviceListWaitUntilTheDeviceIsChosen) {
    NotifyController& controller = start();

    hub.notify("UTAS: device list updated", "AID-1 AID-2");
    frame();
    EXPECT_TRUE(isShown(windows().getAidSelectionWindow()));
    EXPECT_TRUE(controller.claimWxSettings());
    EXPECT_FALSE(controller.called("ShowRouteText(false)"));

    controller.onStartupWindowClosed();
    EXPECT_EQ(controller.calls, Calls{"ShowRouteText(false)"});

    // The settings now show: a later device list waits for them in turn.
    EXPECT_TRUE(controller.claimAidSelection());
}

// The OK of the start-up warning asks for the settings too, and has to obey the same turn-taking
// while the device selection is up.
TEST_F(GuiManagerBaseNotificationsTest, TheWarningsOkAfterTheDeviceSelectionWaitsForItToClose) {
    NotifyController& controller = start();
    hub.notify("UTAS: device list updated", "AID-1");
    frame();
    ASSERT_TRUE(isShown(windows().getAidSelectionWindow()));

    windows().getStartupWarningDialog().acknowledge();
    EXPECT_FALSE(controller.called("ShowRouteText(false)"));

    controller.onStartupWindowClosed();
    EXPECT_EQ(controller.calls, Calls{"ShowRouteText(false)"});
}

// Closing without a waiting window must release the place. If it did not, the following claim
// would return true and the settings would wait for a window that is gone.
TEST_F(GuiManagerBaseNotificationsTest, ClosingWithNothingPendingFreesBothWindows) {
    NotifyController& controller = start();

    EXPECT_FALSE(controller.claimAidSelection());
    controller.onStartupWindowClosed();

    EXPECT_FALSE(controller.claimWxSettings());
    EXPECT_TRUE(controller.calls.empty());
    EXPECT_FALSE(isShown(windows().getAidSelectionWindow()));
}

/// Confirms the settings over the aircraft link with a download too large to go without asking.
Gui::ButtonDialog& confirmLargeDownload(NotifyController& controller, NotifyConnectionServices& link,
                                        kivtest::MainViewServices& services) {
    // The aircraft link has to be on before the estimate is made and the settings are confirmed.
    link.acars = true;
    // The estimate the fake downloader reports, chosen large enough for the controller to ask
    // before downloading.
    services.downloader.estimate = 600000;
    // One point and all coverage tiles switched on, so the estimate is not limited by the
    // selection of tiles.
    controller.EstimateUplinkSize({{0, -60}}, std::vector<bool>(WxDownloadSettings::coverageTileCount, true));
    controller.getWxDownloadSettings()->currentSettings().connectionType = "Broadband";
    controller.ButtonPressed(0);
    return controller.getWindowManager()->getLargeDownloadDialog();
}

// Runs a frame and draws, so that the dialog can come up, and then presses its second button. The
// helper returns nothing because ASSERT_TRUE needs a void function; on failure it leaves only the
// helper, and the calling test goes on.
void pressDownload(Gui::ZavaWindowManager& windows, NotifyController& controller, Gui::ButtonDialog& dialog) {
    controller.update(0.1);
    controller.draw();
    ASSERT_TRUE(dialog.isVisible() || windows.isModalQueued(&dialog)) << "the large download asks first";
    Gui::PointerEvent event;
    // The handler is called directly, without a position, so the dialog may also be pressed while
    // it still waits in the queue. at() throws if the dialog has fewer than two buttons.
    dialog.getButtons().at(1)->onClick(event);
}

// Confirming a large download does not close the settings step yet, since the crew may still
// decline. Only the press on the button lets the waiting device list through.
TEST_F(GuiManagerBaseNotificationsTest, ALargeDownloadFromTheSettingsHandsOverToThePendingDeviceList) {
    NotifyController& controller = start();
    Gui::AidSelectionWindow& devices = windows().getAidSelectionWindow();
    EXPECT_FALSE(controller.claimWxSettings());
    hub.notify("UTAS: device list updated", "AID-1");
    frame();
    ASSERT_FALSE(isShown(devices));

    Gui::ButtonDialog& dialog = confirmLargeDownload(controller, link, services);
    EXPECT_FALSE(isShown(devices)) << "nothing is handed over before the crew decides";
    pressDownload(windows(), controller, dialog);

    EXPECT_TRUE(isShown(devices));
    EXPECT_TRUE(log.contains("DOWNLOAD initiated"));
    EXPECT_TRUE(controller.claimWxSettings()) << "the device selection shows now: the settings wait for it";
}

// With no window waiting, the same press must free the place instead. The claim of the settings
// afterwards returns false, which it could not if the device selection still held the place.
TEST_F(GuiManagerBaseNotificationsTest, ALargeDownloadWithNothingPendingFreesTheStartupWindows) {
    NotifyController& controller = start();
    EXPECT_FALSE(controller.claimAidSelection());

    Gui::ButtonDialog& dialog = confirmLargeDownload(controller, link, services);
    pressDownload(windows(), controller, dialog);

    EXPECT_FALSE(controller.claimWxSettings()) << "the device selection no longer counts as showing";
    EXPECT_FALSE(controller.called("ShowRouteText(false)"));
}

// An empty name means that no device was chosen. The "ACARS" preference cannot be kept then, so it
// changes to "Broadband", and the waiting settings open.
TEST_F(GuiManagerBaseNotificationsTest, NoDeviceChosenFallsBackToBroadbandAndHandsOverToTheSettings) {
    NotifyController& controller = start();
    controller.getWxDownloadSettings()->currentSettings().connectionType = "ACARS";
    hub.notify("UTAS: device list updated", "AID-1");
    frame();
    EXPECT_TRUE(controller.claimWxSettings());

    windows().getAidSelectionWindow().select("");

    EXPECT_EQ(controller.getWxDownloadSettings()->currentSettings().connectionType, "Broadband");
    EXPECT_TRUE(controller.called("ShowRouteText(false)"));
    // The choice is announced even when it is empty, and as the last posting.
    EXPECT_EQ(hub.posted.back(), "UTAS: device selected");
}

// The name travels as the text of the notification. No settings were waiting, so the selection
// must not open them.
TEST_F(GuiManagerBaseNotificationsTest, AChosenDeviceIsAnnouncedWithItsName) {
    NotifyController& controller = start();
    std::string announced = "none";
    hub.registerListener("UTAS: device selected",
                         [&announced](const std::string&, const std::string& text) { announced = text; });

    windows().getAidSelectionWindow().select("AID-2");

    EXPECT_EQ(announced, "AID-2");
    EXPECT_FALSE(controller.called("ShowRouteText(false)"));
}

// ---- Customization ----

TEST_F(GuiManagerBaseNotificationsTest, AReceivedCustomizationIsAppliedWhenASignInAwaitsItAndAnnouncedOtherwise) {
    // A verified sign-in waits for one customization, and the first that arrives is applied
    // silently. The second finds no sign-in waiting and differs from the applied one, so the crew
    // is asked.
    NotifyController& controller = start();
    controller.onSignInResult(2, "", "");
    frame();

    controller.OnCustomizationReceived();
    EXPECT_FALSE(isShown(windows().getCustomizationUpdatedDialog()));

    customization.receive("dispatch.mode", "dispatcher");
    controller.OnCustomizationReceived();
    EXPECT_TRUE(isShown(windows().getCustomizationUpdatedDialog()));
}

// The first answer is applied without a question. The second carries nothing new and must not
// bring up the dialog, even though no request is open any more.
TEST_F(GuiManagerBaseNotificationsTest, TheSecondConnectionsAnswerRepeatingTheAppliedCustomizationIsNotOffered) {
    start();
    customization.receive("dispatch.mode", "pilot");
    hub.notify("CustomizationReceived", "");
    frame();
    ASSERT_EQ(customization.QueryString("dispatch.mode"), "pilot") << "applied";

    // The other connection's request is answered with the same customization.
    hub.notify("CustomizationReceived", "");
    frame();
    EXPECT_FALSE(isShown(windows().getCustomizationUpdatedDialog()));
}

/// The window manager's refresh rebuilds the product menu, which hands every stored product state
/// (none stored here) back to the controller, the radar's action switching the Cb hazards off.
Calls withProductsReapplied(Calls before) {
    // Ids 0 to 10, once each, in the order in which the menu hands them back. The tests compare
    // whole lists, so a change of that order has to be made here as well.
    for (const int product : {0, 3, 1, 2, 5, 10, 7, 6, 8, 9, 4}) {
        before.push_back("ButtonStateChanged(" + std::to_string(product) + ", false)");
    }
    // The settings come last, after the products have been handed back.
    before.push_back("ShowRouteText(false)");
    return before;
}

// Without a sign-in before it and without an earlier customization, there is nothing the crew
// could lose, so the new values take effect in the frame.
TEST_F(GuiManagerBaseNotificationsTest, AtTheFirstStartTheCustomizationIsAppliedWithoutAsking) {
    start();
    customization.receive("dispatch.mode", "pilot");

    hub.notify("CustomizationReceived", "");
    frame();

    EXPECT_FALSE(isShown(windows().getCustomizationUpdatedDialog()));
    EXPECT_EQ(customization.QueryString("dispatch.mode"), "pilot") << "applied";
}

// The first "CustomizationReceived" uses up what the sign-in was waiting for. The next one brings
// a different mode, which must be offered and must not take effect until it is accepted.
TEST_F(GuiManagerBaseNotificationsTest, AChangedCustomizationWhileSignedInIsOffered) {
    NotifyController& controller = start();
    controller.onSignInResult(2, "", "");
    frame();
    hub.notify("CustomizationReceived", "");
    frame();
    ASSERT_FALSE(isShown(windows().getCustomizationUpdatedDialog())) << "the sign-in's own customization";

    customization.receive("dispatch.mode", "dispatcher");
    hub.notify("CustomizationReceived", "");
    frame();

    EXPECT_TRUE(isShown(windows().getCustomizationUpdatedDialog()));
    EXPECT_NE(customization.QueryString("dispatch.mode"), "dispatcher") << "waits for the crew's answer";
}

TEST_F(GuiManagerBaseNotificationsTest, ACustomizationAppliedBeforeTheSignInLeadsToTheSettingsOnceWhenItIsCurrent) {
    NotifyController& controller = start();
    // The connection's own request is answered before the crew has signed in.
    hub.notify("CustomizationReceived", "");
    frame();
    // The customization answered before the sign-in may have opened the settings already; only
    // calls made after the sign-in are to be counted.
    controller.calls.clear();

    // The sign-in asks again, with the hash of what it now holds: the ground has nothing newer.
    controller.onSignInResult(2, "", "");
    frame();
    hub.notify("CustomizationUnchanged", "");
    frame();
    // "Unchanged" is a valid answer for a waiting sign-in: nothing is applied, but the step to the
    // settings still has to happen.
    EXPECT_EQ(std::ranges::count(controller.calls, "ShowRouteText(false)"), 1);
    EXPECT_FALSE(isShown(windows().getCustomizationUpdatedDialog()));

    // A later request's answer of the same kind opens nothing.
    hub.notify("CustomizationUnchanged", "");
    frame();
    EXPECT_EQ(std::ranges::count(controller.calls, "ShowRouteText(false)"), 1);
    // And a changed customization after that is offered, not applied.
    customization.receive("dispatch.mode", "dispatcher");
    hub.notify("CustomizationReceived", "");
    frame();
    EXPECT_TRUE(isShown(windows().getCustomizationUpdatedDialog()));
}

// Here the sign-in already got its customization. A later "unchanged" finds nobody waiting and
// therefore must not open the settings a second time.
TEST_F(GuiManagerBaseNotificationsTest, AnUnchangedCustomizationAfterTheSignInsOwnIsAppliedLeavesTheSettingsAlone) {
    NotifyController& controller = start();
    controller.onSignInResult(2, "", "");
    frame();
    hub.notify("CustomizationReceived", "");
    frame();
    controller.calls.clear();

    hub.notify("CustomizationUnchanged", "");
    frame();

    EXPECT_FALSE(controller.called("ShowRouteText(false)"));
}

// With all features on, no product is switched off on its own account and the route is not
// cleared: the list holds the calls of the menu's rebuild and nothing in front of them.
TEST_F(GuiManagerBaseNotificationsTest, ACustomizationWithEverythingOnKeepsTheProductsAndTheRoute) {
    NotifyController& controller = start();
    setAllFeatures("1");
    services.storage.setActiveFlightPlan("OTHER");

    hub.notify("CustomizationChanged", "");
    frame();

    EXPECT_EQ(controller.calls, withProductsReapplied({}));
    // The active plan was "OTHER" before the event; applying the customization goes back to
    // "PRIMARY".
    EXPECT_EQ(services.storage.getActiveFlightPlanName(), "PRIMARY");
    EXPECT_EQ(dispatcherManager.calls.back(), "setMode(2)");
}

// The 13 keys give nine calls ahead of the rebuild: a map refresh, the cleared route and seven
// products. The four radar keys share product 0. Products such as 0 appear a second time in the
// list because the rebuild hands them back as well.
TEST_F(GuiManagerBaseNotificationsTest, ACustomizationWithEverythingOffSwitchesTheProductsOffInItsOrder) {
    NotifyController& controller = start();
    setAllFeatures("0");

    hub.notify("CustomizationChanged", "");
    frame();

    EXPECT_EQ(controller.calls,
              withProductsReapplied({"RefreshMapLayers", "ClearRoute", "ButtonStateChanged(0, false)",
                                     "ButtonStateChanged(1, false)", "ButtonStateChanged(2, false)",
                                     "ButtonStateChanged(10, false)", "ButtonStateChanged(6, false)",
                                     "ButtonStateChanged(11, false)", "ButtonStateChanged(3, false)"}));
}

// The regional radars count as one product, so a single region switched off is enough to switch
// off product 0. The other keys stay at "1" and add no calls.
TEST_F(GuiManagerBaseNotificationsTest, OneRegionalRadarOffSwitchesRadarOff) {
    NotifyController& controller = start();
    setAllFeatures("1");
    customization.set("weather.observations.products.japan.enabled", "0");

    hub.notify("CustomizationChanged", "");
    frame();

    EXPECT_EQ(controller.calls, withProductsReapplied({"ButtonStateChanged(0, false)"}));
}

// ---- Briefings ----

TEST_F(GuiManagerBaseNotificationsTest, ADispatcherOpensEachReceivedBriefingInOrder) {
    setApplicationModeText("dispatcher");
    NotifyController& controller = start();

    hub.notify("PreflightBriefing received", "/briefings/first.pdf;/briefings/second.pdf");
    frame();

    EXPECT_EQ(controller.calls, (Calls{"OpenDPF(/briefings/first.pdf)", "OpenDPF(/briefings/second.pdf)"}));
}

// "EMPTY" and "INVALID" are states, not paths. A dispatcher must not try to open them and a pilot
// must not get the dialog, so each text is tried in both modes with a fresh controller.
TEST_F(GuiManagerBaseNotificationsTest, EmptyAndInvalidBriefingsDoNothing) {
    for (const char* text : {"EMPTY", "INVALID"}) {
        setApplicationModeText("dispatcher");
        NotifyController& controller = start();

        hub.notify("PreflightBriefing received", text);
        frame();

        EXPECT_TRUE(controller.calls.empty()) << text;
        setApplicationModeText("pilot");
        // The first controller goes before the second is started, so the two never listen to the
        // hub at the same time.
        made.reset();
        start();
        hub.notify("PreflightBriefing received", text);
        frame();
        EXPECT_FALSE(isShown(windows().getPreflightDialog())) << text;
        made.reset();
    }
}

// A pilot gets the dialog instead of the files: it is opened at its list of recent briefings,
// rooted in the briefing folder.
TEST_F(GuiManagerBaseNotificationsTest, APilotSeesTheBriefingFolderInThePreflightDialog) {
    services.briefings.setPath("/briefings/received");
    start();

    hub.notify("PreflightBriefing received", "ready");
    frame();

    EXPECT_TRUE(isShown(windows().getPreflightDialog()));
    // The browser keeps its root in trimmed form, so the expected path is passed through the same
    // function before comparing.
    EXPECT_EQ(windows().getPreflightDialog().getRecentList().getRoot(),
              Gui::FileBrowser::trimPath(services.briefings.getPath()));
    EXPECT_EQ(windows().getPreflightDialog().getTabBar().getSelectedTab(),
              windows().getPreflightDialog().getRecentTab());
}

// The primary plan supplies the flight, the out time and the departure airport. Either briefing
// notification makes a pilot's controller post one "AircraftState", in the frame and not while
// posting; a dispatcher's controller posts none.
TEST_F(GuiManagerBaseNotificationsTest, BriefingsSendThePrimaryPlansAircraftStateInTheFrameOfAPilotOnly) {
    TFlightPlanElements plan;
    plan.flightIdentifier = "KIV9";
    plan.outTime = "2024-03-05T10:30:00Z";
    plan.departureArrival.departureAirport.airportIcaoCode = "ESSA";
    services.storage.setFlightPlan("PRIMARY", plan);
    // Counts from the start of the test. The start may post states of its own, so each round
    // compares with the count taken just before its notification.
    const auto statesSent = [this] { return std::ranges::count(hub.posted, std::string("AircraftState")); };
    for (const char* notification : {"PreflightBriefing files", "PreflightBriefing received"}) {
        setApplicationModeText("pilot");
        start();
        const auto before = statesSent();

        hub.notify(notification, "ready");
        EXPECT_EQ(statesSent(), before) << notification;
        frame();
        EXPECT_EQ(statesSent(), before + 1) << notification;
        made.reset();
    }

    setApplicationModeText("dispatcher");
    start();
    const auto before = statesSent();
    hub.notify("PreflightBriefing files", "ready");
    frame();
    EXPECT_EQ(statesSent(), before);
}

// ---- Navigation data ----

TEST_F(GuiManagerBaseNotificationsTest, NavigationDataEventsShowTheirDialogs) {
    NotifyController& controller = start();
    // An offer is shown only while new data is really there, so this has to be set before the
    // events.
    services.airac.newData = true;

    controller.onAiracEvent("AiracDB", "OTHER");
    EXPECT_FALSE(isShown(windows().getNewAiracDialog()));
    EXPECT_FALSE(isShown(windows().getAiracSwitchedDialog()));

    controller.onAiracEvent("AiracDB", "DATA_SET");
    EXPECT_FALSE(isShown(windows().getAiracSwitchedDialog()));

    controller.onAiracEvent("AiracDB", "DATA_SWITCH");
    EXPECT_TRUE(isShown(windows().getAiracSwitchedDialog()));

    // The offer needs a connection that can carry the download: it stays away over ACARS and
    // appears as soon as the same event comes over the other link.
    connect();
    link.acars = true;
    controller.onAiracEvent("AiracDB", "NEW_DATA");
    EXPECT_FALSE(isShown(windows().getNewAiracDialog()));

    link.acars = false;
    controller.onAiracEvent("AiracDB", "NEW_DATA");
    EXPECT_TRUE(isShown(windows().getNewAiracDialog()));
}

// An offer made offline is held rather than lost. The connection brings it up later without a
// second "NEW_DATA".
TEST_F(GuiManagerBaseNotificationsTest, NewNavigationDataFoundOfflineIsOfferedOnceTheConnectionIsUp) {
    NotifyController& controller = start();
    services.airac.newData = true;

    controller.onAiracEvent("AiracDB", "NEW_DATA");
    hub.notify("Connection", "FAILED");
    frame();
    EXPECT_FALSE(isShown(windows().getNewAiracDialog())) << "nothing can be downloaded offline";

    connect();
    EXPECT_TRUE(isShown(windows().getNewAiracDialog()));
}

// The held offer is checked against the current state when the connection comes up. If the data is
// no longer new, the offer is discarded for good.
TEST_F(GuiManagerBaseNotificationsTest, AHeldNavigationDataOfferIsDroppedWhenTheDataCameBeforeTheConnection) {
    NotifyController& controller = start();
    services.airac.newData = true;
    controller.onAiracEvent("AiracDB", "NEW_DATA");
    hub.notify("Connection", "FAILED");
    frame();

    // The current cycle was fetched and put in use meanwhile: "Yes" would fetch the next one.
    services.airac.newData = false;
    connect();
    EXPECT_FALSE(isShown(windows().getNewAiracDialog()));

    // Dropped, not held on: a later connection offers nothing either.
    hub.notify("Connection", "LOST");
    frame();
    services.airac.newData = true;
    connect();
    EXPECT_FALSE(isShown(windows().getNewAiracDialog()));
}

// The offer sits in the queue behind the dialogs of the start. A frame looks at it again and takes
// it out once there is nothing new to fetch.
TEST_F(GuiManagerBaseNotificationsTest, AnOfferOfNavigationDataWaitingItsTurnIsDroppedWhenTheDataComesByItself) {
    NotifyController& controller = start();
    connect();
    services.airac.newData = true;
    controller.onAiracEvent("AiracDB", "NEW_DATA");
    frame();
    ASSERT_TRUE(windows().isModalQueued(&windows().getNewAiracDialog()));

    // The missing cycle, fetched by the program after the sign-in, is in use: nothing is left to offer.
    services.airac.newData = false;
    frame();
    EXPECT_FALSE(isShown(windows().getNewAiracDialog()));
}

// An offer the crew may be reading cannot simply vanish, or their click would hit whatever comes
// up behind it. A notice takes its place, and the settings waiting behind stay back until the
// notice is confirmed.
TEST_F(GuiManagerBaseNotificationsTest, AnOfferOnScreenGivesWayToANoticeInItsPlaceWhenTheDataComesByItself) {
    NotifyController& controller = start();
    connect();
    services.airac.newData = true;
    // The dialogs of the start (its warning among them) closed, the offer comes to the screen; the first
    // start's settings wait behind it.
    windows().hideAllModals();
    controller.onAiracEvent("AiracDB", "NEW_DATA");
    framesFor(0.5);
    Gui::ButtonDialog& offer = windows().getNewAiracDialog();
    ASSERT_TRUE(offer.isVisible());
    Gui::Window& behind = windows().getSettingsDialog();
    behind.show();
    // Taken while the offer is still up; the position is needed later to click where its button
    // used to be.
    const Gui::Bounds yes = offer.getButtons().at(1)->getBounds();

    // The program asks for the data itself: the offer stays while it is on its way, as its "Yes" fetches nothing.
    services.airac.newData = false;
    // No new data but data still missing means that the download is under way, so the offer must
    // neither close nor be replaced yet.
    services.airac.dataMissing = true;
    framesFor(0.5);
    Gui::ButtonDialog& notice = windows().getAiracUpToDateDialog();
    ASSERT_TRUE(offer.isVisible());
    EXPECT_FALSE(notice.isVisible()) << "nothing came yet";

    // Nothing new and nothing missing: the data has arrived. Within the next frames the notice
    // replaces the offer.
    services.airac.dataMissing = false;
    framesFor(0.5);
    EXPECT_FALSE(offer.isVisible());
    ASSERT_TRUE(notice.isVisible());
    EXPECT_EQ(notice.getMessageLines(),
              (std::vector<std::string>{"Navigation data is up to date.", "The AIRAC data offered came in meanwhile."}));
    EXPECT_FALSE(behind.isVisible()) << "nothing comes between the offer and the notice";

    // The crew's click meant for "Yes" lands on the notice, which stays until its own OK.
    Gui::PointerEvent press(1, (yes.left + yes.right) / 2, (yes.bottom + yes.top) / 2, false, 0);
    // The release is copied before mouseDown() gets the press, so it carries the values the press
    // was built with.
    Gui::PointerEvent release = press;
    windows().mouseDown(press);
    windows().mouseUp(release);
    framesFor(0.5);
    EXPECT_TRUE(notice.isVisible());
    EXPECT_FALSE(behind.isVisible());

    // The middle of the notice's own button. Only this click may close it and let the settings
    // through.
    const Gui::Bounds ok = notice.getButtons().at(0)->getBounds();
    Gui::PointerEvent okPress(1, (ok.left + ok.right) / 2, (ok.bottom + ok.top) / 2, false, 0);
    Gui::PointerEvent okRelease = okPress;
    windows().mouseDown(okPress);
    windows().mouseUp(okRelease);
    framesFor(0.5);
    EXPECT_FALSE(notice.isVisible());
    EXPECT_TRUE(behind.isVisible()) << "the dialog behind comes once the notice is closed";
}

// The notification carries a small JSON text with the two file names, and the pop-up spells them
// out. It is meant for the dispatcher, so the same notification leaves a pilot's window empty.
TEST_F(GuiManagerBaseNotificationsTest, StoredProfilesSetAsideAreToldToTheDispatcherOnly) {
    const std::string content = R"({"file":"/data/appdata/profiles.sqlite3",)"
                                R"("setAsideAs":"/data/appdata/profiles.sqlite3.unreadable-20261218T055012Z"})";
    const std::string told =
        "Stored profiles could not be read|The stored profiles file\n/data/appdata/profiles.sqlite3\nwas unreadable. "
        "It was set aside as\n/data/appdata/profiles.sqlite3.unreadable-20261218T055012Z\n"
        "and the profiles start again empty.";
    for (const char* mode : {"dispatcher", "pilot"}) {
        SCOPED_TRACE(mode);
        setApplicationModeText(mode);
        start();
        hub.notify(dispatcher::kProfilesSetAsideNotification, content);
        EXPECT_TRUE(popUpTitles().empty()) << "not on the posting thread";
        framesFor(0.5);
        EXPECT_EQ(popUpTitles(), std::string(mode) == "dispatcher" ? std::vector<std::string>{told}
                                                                    : std::vector<std::string>{});
        for (const Gui::NotificationData& shown : windows().getNotificationWindowManager().getShown()) {
            // A negative time switches off the automatic closing.
            EXPECT_LT(shown.autoHideSeconds, 0.0) << "stays until read";
        }
        made.reset();
    }
}

// The same event has two messages: with data in force the crew keeps what it has, without it
// airports and route points are missing. Each case runs on a fresh controller, so the pop-up of
// the first cannot be mistaken for the second.
TEST_F(GuiManagerBaseNotificationsTest, ARefusedDownloadOfNavigationDataIsToldWithWhatTheCrewStillHas) {
    struct Case {
        bool dataInForce;
        const char* told;
    };
    for (const Case& c : {Case{true, "New navigation data refused|The downloaded database failed its check.\n"
                                     "The navigation data in use stays."},
                          Case{false, "New navigation data refused|The downloaded database failed its check.\n"
                                      "Airports and route points are missing until\n"
                                      "a new navigation database is downloaded."}}) {
        NotifyController& controller = start();
        // Has to be set before the event, as the text is chosen from it.
        services.airac.dataInForce = c.dataInForce;
        controller.onAiracEvent("AiracDB", "DATA_ERROR");
        framesFor(0.25);
        EXPECT_EQ(popUpTitles(), std::vector<std::string>{c.told}) << c.dataInForce;
        made.reset();
    }
}

// Follows the two notices about missing data through their life. They wait out an open dialog,
// they do not expire while they are true, and they close only when an event finds data in force.
TEST_F(GuiManagerBaseNotificationsTest, NavigationNoticesUnderTheFirstDialogAreReadAfterItAndGoWhenTheDataIsIn) {
    const std::string unreadable =
        "Navigation data cannot be read|Airports and route points are missing until\n"
        "a new navigation database is downloaded.";
    const std::string refused =
        "New navigation data refused|The downloaded database failed its check.\n"
        "Airports and route points are missing until\n"
        "a new navigation database is downloaded.";
    NotifyController& controller = start();
    windows().hideAllModals();
    Gui::Window& settings = windows().getSettingsDialog();
    settings.show();
    framesFor(0.5);
    ASSERT_TRUE(settings.isVisible());

    services.airac.dataInForce = false;
    controller.onAiracEvent("AiracDB", "DATA_UNREADABLE");
    controller.onAiracEvent("AiracDB", "DATA_ERROR");
    // A full minute under the open settings. The notices must not use up their time while the crew
    // cannot read them.
    framesFor(60.0);
    ASSERT_TRUE(settings.isVisible());
    EXPECT_EQ(popUpTitles(), (std::vector<std::string>{unreadable, refused})) << "nothing read under the dialog";

    windows().hideAllModals();
    framesFor(60.0);
    EXPECT_EQ(popUpTitles(), (std::vector<std::string>{unreadable, refused})) << "true until the data is in";

    // Data loaded without navigation points leaves them true.
    controller.onAiracEvent("AiracDB", "DATA_SET");
    // "DATA_SET" alone is not enough: dataInForce is still false, so both notices stay.
    framesFor(0.5);
    EXPECT_EQ(popUpTitles(), (std::vector<std::string>{unreadable, refused}));

    services.airac.dataInForce = true;
    controller.onAiracEvent("AiracDB", "DATA_SWITCH");
    // The notices have been up for more than a minute, so no minimum time holds them back and half
    // a second is enough.
    framesFor(0.5);
    EXPECT_TRUE(popUpTitles().empty());

    // Told again and switched in at once: the notice is up for its shortest time, then goes.
    services.airac.dataInForce = false;
    controller.onAiracEvent("AiracDB", "DATA_UNREADABLE");
    framesFor(0.5);
    // The notice has been up for 0.5 s. After 2.0 s more it stands at 2.5 s and is still held by
    // its minimum time; one further second takes it past that and it leaves.
    services.airac.dataInForce = true;
    controller.onAiracEvent("AiracDB", "DATA_SET");
    framesFor(2.0);
    EXPECT_EQ(popUpTitles(), std::vector<std::string>{unreadable});
    framesFor(1.0);
    EXPECT_TRUE(popUpTitles().empty());
}

// A download that never arrived gets its own message, different from one that arrived and failed
// its check.
TEST_F(GuiManagerBaseNotificationsTest, ANavigationDownloadGivenUpIsTold) {
    NotifyController& controller = start();
    controller.onAiracEvent("AiracDB", "DATA_NOT_RECEIVED");
    framesFor(0.25);
    EXPECT_EQ(popUpTitles(), std::vector<std::string>{"Navigation data did not come|The ground service did not send "
                                                      "the navigation database.\nIt is offered again."});
}

// Declared ahead because the case below holds a function taking this class, while the class itself
// is parameterized by the case.
class AiracOfferAtSignInTable;

/// How the customization a sign-in awaits turns out, and whether the offer of navigation data made meanwhile
/// then comes to the screen.
struct SignInCustomizationCase {
    const char* name;
    // Plays one ending of the wait through the public helpers of the class: an answer, or only
    // time passing.
    std::function<void(AiracOfferAtSignInTable&)> outcome;
    bool offered;
};

class AiracOfferAtSignInTable : public GuiManagerBaseNotificationsTest,
                                public ::testing::WithParamInterface<SignInCustomizationCase> {
public:
    // Posts with an empty text and runs the frame that takes it, as each answer in the table needs
    // both.
    void notify(const std::string& name) {
        hub.notify(name, "");
        frame();
    }
    void waitFrames(double seconds) { framesFor(seconds); }
};

// An offer made while the sign-in still waits is held, because the customization may change which
// data is needed. The outcome then decides: either the program fetches the cycle itself and the
// offer is dropped, or the offer comes up.
TEST_P(AiracOfferAtSignInTable, AnOfferMadeWhileTheSignInAwaitsItsCustomizationWaitsForIt) {
    NotifyController& controller = start();
    connect();
    // Connects the fake to the hub, where the listener registered next waits for
    // "CustomizationChanged".
    customization.setNotifications(&hub);
    // The navigation data manager asks for the cycle of the applied customization's data type itself.
    hub.registerListener("CustomizationChanged", [this](const std::string&, const std::string&) {
        services.airac.newData = false;
    });
    signedIn = true;
    controller.onSignInResult(2, "", "");
    frame();
    // Clears the dialogs of the start, so that they cannot keep the offer waiting.
    windows().hideAllModals();

    // A fresh home lacks the database: the sign-in offers it.
    services.airac.newData = true;
    // New and missing at once, as on a machine without any database: the data is wanted but not
    // yet on its way.
    services.airac.dataMissing = true;
    controller.onAiracEvent("AiracDB", "NEW_DATA");
    framesFor(0.5);
    Gui::ButtonDialog& offer = windows().getNewAiracDialog();
    ASSERT_FALSE(isShown(offer)) << "held for the customization";

    GetParam().outcome(*this);
    framesFor(0.5);
    EXPECT_EQ(isShown(offer), GetParam().offered);

    // The data comes: only an offer the crew may have read gives way to the notice.
    services.airac.newData = false;
    services.airac.dataMissing = false;
    framesFor(0.5);
    // The notice explains an offer that was on the screen. Where none was made there is nothing to
    // explain, so the same flag decides both checks.
    EXPECT_EQ(isShown(windows().getAiracUpToDateDialog()), GetParam().offered);
}

// Applying the customization clears newData through the listener, so no offer follows. The other
// endings leave it set and must release the offer, including the one where no answer comes: 30
// seconds of frames have to be enough to end the wait.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, AiracOfferAtSignInTable,
    ::testing::Values(
        SignInCustomizationCase{"AppliedAndTheProgramFetchesTheCycle",
                                [](AiracOfferAtSignInTable& t) { t.notify("CustomizationReceived"); }, false},
        SignInCustomizationCase{"Unchanged", [](AiracOfferAtSignInTable& t) { t.notify("CustomizationUnchanged"); },
                                true},
        SignInCustomizationCase{"NotAvailable",
                                [](AiracOfferAtSignInTable& t) { t.notify("CustomizationNotAvailable"); }, true},
        SignInCustomizationCase{"NeverAnswered", [](AiracOfferAtSignInTable& t) { t.waitFrames(30.0); }, true}),
    [](const ::testing::TestParamInfo<SignInCustomizationCase>& info) { return std::string(info.param.name); });

// The event and the data may cross. The state counts, not the event: with nothing new the offer is
// not even queued.
TEST_F(GuiManagerBaseNotificationsTest, AnOfferPostedBeforeTheDataCameIsNotShown) {
    NotifyController& controller = start();
    connect();
    services.airac.newData = false;
    controller.onAiracEvent("AiracDB", "NEW_DATA");
    EXPECT_FALSE(isShown(windows().getNewAiracDialog()));
}

// The same notification is tried before and after the connection, so the difference comes from the
// connection alone.
TEST_F(GuiManagerBaseNotificationsTest, MissingCustomizationIsReportedOnlyWhileConnected) {
    start();

    hub.notify("CustomizationNotAvailable", "");
    frame();
    EXPECT_FALSE(isShown(windows().getCustomizationNotAvailableDialog()))
        << "offline the connection pop-up tells why nothing came";

    connect();
    hub.notify("CustomizationNotAvailable", "");
    frame();
    EXPECT_TRUE(isShown(windows().getCustomizationNotAvailableDialog()));
}

// ---- What the pop-ups say about the connection and the sign-in ----

TEST_F(GuiManagerBaseNotificationsTest, ALostConnectionIsReportedOnlyAfterOneExisted) {
    start();

    hub.notify("Connection", "LOST");
    framesFor(0.25);
    EXPECT_TRUE(popUpTitles().empty()) << "never connected: nothing was lost";

    connect();
    hub.notify("Connection", "LOST");
    framesFor(0.25);
    EXPECT_EQ(popUpTitles(), std::vector<std::string>{"Connection lost|"});
}

// The tried address becomes the text of the pop-up. The change of title from data center to
// Internet has to replace the old pop-up, not add a second one.
TEST_F(GuiManagerBaseNotificationsTest, AFailedConnectionNamesTheAddressTried) {
    signedIn = true;
    NotifyController& controller = start();
    link.address = "ground.example:5671";

    hub.notify("Connection", "FAILED");
    framesFor(0.25);
    EXPECT_EQ(popUpTitles(), std::vector<std::string>{"No connection to data center|Cannot reach ground.example:5671"});

    controller.internet = false;
    hub.notify("Connection", "FAILED");
    // Long enough for the earlier pop-up to pass its minimum time and leave, so that one title
    // remains.
    framesFor(3.25);
    EXPECT_EQ(popUpTitles(), std::vector<std::string>{"No Internet connection|Cannot reach ground.example:5671"});

    // Closing must find the pop-up although its text holds the address, so it cannot rely on an
    // empty text.
    connect();
    framesFor(3.25);
    EXPECT_TRUE(popUpTitles().empty()) << "the connection closes the pop-up that names the address too";
}

// The client keeps trying after a failure. Each round posts "INIT" and "FAILED" again, and the
// failure must still be the only pop-up at the end of the round.
TEST_F(GuiManagerBaseNotificationsTest, AttemptsAfterAFailureLeaveTheFailureOnScreen) {
    signedIn = true;
    start();
    hub.notify("Connection", "INIT");
    hub.notify("Connection", "FAILED");
    framesFor(3.25);
    EXPECT_EQ(popUpTitles(), std::vector<std::string>{"No connection to data center|"});

    for (int attempt = 0; attempt < 3; ++attempt) {
        hub.notify("Connection", "INIT");
        framesFor(0.5);
        hub.notify("Connection", "FAILED");
        // Leaves time for any overlap between the two states to run out before the window is
        // checked.
        framesFor(4.0);
        EXPECT_EQ(popUpTitles(), std::vector<std::string>{"No connection to data center|"}) << attempt;
    }
}

// The message of a verified sign-in depends on the connection at that moment: offline it only
// announces the online functions, online it says that they are enabled.
TEST_F(GuiManagerBaseNotificationsTest, AVerifiedSignInClaimsOnlineFunctionalityOnlyWhileConnected) {
    NotifyController& controller = start();
    hub.notify("Connection", "FAILED");
    frame();

    controller.onSignInResult(2, "", "");
    framesFor(0.25);
    const std::vector<std::string> shown = popUpTitles();
    // Counts single entries instead of comparing the list, because the pop-up of the failed
    // connection may be up as well.
    EXPECT_EQ(std::ranges::count(shown, "Credentials verified|Online functionality enabled"), 0);
    EXPECT_EQ(std::ranges::count(shown, "Credentials verified|Online functionality starts once the data center is reached"), 1)
        << testing::PrintToString(shown);

    connect();
    // The first message lasts 8 seconds. Waiting that long clears it, so the comparison below sees
    // the second one alone.
    framesFor(8.0);
    controller.onSignInResult(2, "", "");
    framesFor(0.25);
    EXPECT_EQ(popUpTitles(), std::vector<std::string>{"Credentials verified|Online functionality enabled"});
}

// Success is a passing message and a refusal is not. The first is still there after 7.5 s and gone
// after 8.5 s; the second is unchanged after a minute.
TEST_F(GuiManagerBaseNotificationsTest, AVerifiedSignInLeavesByItselfAndARefusalStays) {
    NotifyController& controller = start();
    connect();

    controller.onSignInResult(2, "", "");
    framesFor(7.5);
    EXPECT_EQ(popUpTitles(), std::vector<std::string>{"Credentials verified|Online functionality enabled"});
    framesFor(1.0);
    EXPECT_TRUE(popUpTitles().empty()) << "gone after its 8 seconds";

    controller.onSignInResult(6, "", "");
    framesFor(60.0);
    EXPECT_EQ(popUpTitles(),
              std::vector<std::string>{"Credentials verification failed|Please, contact airline EFB administrator"});
}

// The request to sign in is brought up first and kept past its minimum time. The verified sign-in
// can then close it within one frame, leaving its own message alone.
TEST_F(GuiManagerBaseNotificationsTest, SigningInAgainClosesTheRequestToSignIn) {
    NotifyController& controller = start();
    connect();

    controller.ButtonPressed(24);
    framesFor(3.25);
    EXPECT_EQ(popUpTitles(), std::vector<std::string>{"Sign In to retrieve data from server|"});

    controller.onSignInResult(2, "", "");
    framesFor(0.25);
    EXPECT_EQ(popUpTitles(), std::vector<std::string>{"Credentials verified|Online functionality enabled"});
}

// The connection failed while nobody was signed in, so the crew was asked to sign in. Once they
// have, that advice no longer fits, and the same failure is shown again as an unreachable data
// center, with its address.
TEST_F(GuiManagerBaseNotificationsTest, AFailureSignedOutBecomesNoConnectionOnceSignedIn) {
    NotifyController& controller = start();
    link.address = "ground.example:5671";
    hub.notify("Connection", "FAILED");
    framesFor(3.25);
    EXPECT_EQ(popUpTitles(), std::vector<std::string>{"Sign In to retrieve data from server|"});

    controller.onSignInResult(2, "", "");
    framesFor(0.25);
    const std::vector<std::string> shown = popUpTitles();
    EXPECT_EQ(std::ranges::count(shown, "Sign In to retrieve data from server|"), 0) << testing::PrintToString(shown);
    EXPECT_EQ(std::ranges::count(shown, "No connection to data center|Cannot reach ground.example:5671"), 1)
        << testing::PrintToString(shown);
}

/// The names the briefing dialog's recent list shows once its listing has arrived.
std::vector<std::string> recentNames(Gui::PreflightDialog& dialog) {
    std::vector<std::string> names;
    // Takes the entries in the order the list shows them and keeps only the names.
    for (const auto& entry : dialog.getRecentList().getShownEntries()) {
        names.push_back(entry.name);
    }
    return names;
}

// The folder is listed at the start, and again when a notification reports new files. The listing
// arrives later than it is asked for, so both checks poll instead of looking once.
TEST_F(GuiManagerBaseNotificationsTest, TheBriefingListShowsTheFolderFromStartAndNewFilesWhenTheyArrive) {
    kivtest::TempDir briefings;
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // folder is listed.
    std::ofstream(briefings / "OLD1_2024-02-28.pdf") << "%PDF";
    services.briefings.setPath(briefings.str());
    start();
    Gui::PreflightDialog& dialog = windows().getPreflightDialog();
    dialog.getTabBar().setSelectedTab(dialog.getRecentTab(), false);
    EXPECT_TRUE(kivtest::eventually([&] {
        // An update of no duration lets the list take a listing that has arrived, without moving
        // any time forward.
        dialog.getRecentList().update(0.0);
        return recentNames(dialog) == std::vector<std::string>{"OLD1_2024-02-28.pdf"};
    })) << "listed at start, before any briefing arrived";

    // Moves away from the recent tab first. Otherwise the check that the notification selects it
    // would hold without any effect.
    dialog.getTabBar().setSelectedTab(dialog.getRemoteTab(), false);
    std::ofstream(briefings / "NEW2_2024-02-29.pdf") << "%PDF";
    hub.notify("PreflightBriefing files", "NEW2_2024-02-29.pdf");
    frame();
    EXPECT_EQ(dialog.getTabBar().getSelectedTab(), dialog.getRecentTab());
    EXPECT_TRUE(kivtest::eventually([&] {
        dialog.getRecentList().update(0.0);
        // Checks the number of names and not their order.
        return recentNames(dialog).size() == 2;
    }));
}

}  // namespace
