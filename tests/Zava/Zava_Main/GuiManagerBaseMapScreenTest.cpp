/*
 * Tests what GuiManagerBase shows on the map screen and what it sends out: status and progress,
 * sign-in pop-ups and dialogs, route and settings visibility, aircraft state messages and date
 * texts. A concrete controller records pop-ups instead of showing them, and the fixture builds it
 * either bare or with services, windows and map. Sign-in results pass through two stages, closing
 * old pop-ups at once and showing the new one on the next frame, so those tests call update before
 * reading what was shown. Application mode, sign-in state, client readiness and time come from the
 * fixture or a fake clock and can be changed during a test.
 */
#include "Zava/Zava_Main/GuiManagerBase.h"

#include "Zava/Map/Layers/Layer.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Map/ProductFlags.h"
#include "Zava/Zava_Main/ZavaViewMain.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "messaging/payloads/DispatcherPayloads.h"
#include "messaging/payloads/DispatcherRecords.h"
#include "messaging/payloads/FlightRecords.h"
#include "framework/console/DebugConsole.h"
#include "screens/debug/DebugWindow.h"
#include "screens/map/DataRecencyWindow.h"
#include "screens/map/MapWindow.h"
#include "screens/map/FlightLevelSelector.h"
#include "screens/map/NotificationWindowManager.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/menus/TopMenu.h"
#include "screens/dialogs/CredentialDialog.h"
#include "screens/uplink/DispatcherWeatherWindow.h"
#include "screens/uplink/SettingsDialog.h"
#include "services/briefing/IPreflightBriefingManager.h"
#include "tests/Zava/Zava_Main/support/ControllerFixture.h"
#include "tests/support/FakeTime.h"
#include "tests/support/gui/MenuProbe.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace mapscreentest {

using kivtest::Calls;

/// Answers one stored briefing's times for whatever flight is asked, and remembers the flight.
class FixedBriefings final : public preflight::IPreflightBriefingManager {
public:
    void setFlag(bool) override {}
    void requestPreflightBriefing(const zuz::com::UniqueFlight&) override {}
    void setPath(const std::string&) override {}
    std::string getPath() const override { return {}; }
    // Records the question before answering, so a test can check both how often the controller
    // asked and which flight it derived from the plan. The answer is the same for any flight.
    preflight::PreflightBriefingFile findLatestBriefing(const zuz::com::UniqueFlight& flight) override {
        asked.push_back(flight);
        return latest;
    }
    void deleteAllBriefings() override {}
    void activate(const zuz::ServiceProperties*) override {}
    void deactivate() override {}
    void setCustomizationManager(zuz::ICustomizationManager*) override {}
    void setEfbClient(zuz::com::IEfbClient*) override {}
    void setNotificationManager(zuz::INotificationManager*) override {}
    void unsetCustomizationManager() override {}
    void unsetEfbClient() override {}
    void unsetNotificationManager() override {}

    preflight::PreflightBriefingFile latest;
    std::vector<zuz::com::UniqueFlight> asked;
};

/// The controller with the platform's operations stubbed, the pop-up operations
/// recorded and the shared map-screen operations reachable.
class MapScreenController final : public GuiManagerBase {
public:
    // The environment is moved into the base class; the display is set afterwards through a member
    // of the base, since the constructor of the base takes only the environment.
    MapScreenController(Environment environment, DisplayDevice* display) : GuiManagerBase(std::move(environment)) {
        displayDevice = display;
    }

    void SystemMessage(const std::string&, const std::string&) override {}
    bool OpenURL(const std::string&) override { return true; }
    void OpenDPF(const std::string&) override {}
    void SendIssueReport(const std::string&, const std::string&, const std::string&, const std::string&) override {}
    void ShowManual() override {}
    void ShowNotification(const Gui::NotificationData& notification) override { shown.push_back(notification); }
    // Joins title and text with a bar so that a closed pop-up is one string. Tests compare with
    // the same form, for example "Credentials verification|Request sent".
    void HideNotification(const std::string& title, const std::string& text) override {
        hidden.push_back(title + "|" + text);
    }

    using GuiManagerBase::flightPlanEditTime;
    using GuiManagerBase::resetStatusWindow;
    using GuiManagerBase::sendPreflightAircraftState;
    using GuiManagerBase::sendPrimaryAircraftState;
    using GuiManagerBase::showDownloadProgress;
    using GuiManagerBase::showOrHideIssueTime;
    using GuiManagerBase::showStatusText;
    using GuiManagerBase::todayDateText;
    using GuiManagerBase::updateFlightLevelSelectorProducts;
    using GuiManagerBase::updateRouteVisibility;

    // Pop-ups in the order they were requested. Tests that call the controller more than once
    // clear this and the hidden list, since nothing here removes an entry when a pop-up is closed.
    std::vector<Gui::NotificationData> shown;
    Calls hidden;
};

// Fixture with its own controller type, kept in made and not in the base fixture's controller. A
// test chooses bare() or start() once; the helpers that reach windows need start().
class GuiManagerBaseMapScreenTest : public kivtest::ControllerFixture {
protected:
    // The controller is destroyed before the base fixture takes down the services it was given,
    // since it holds pointers to them.
    void TearDown() override {
        made.reset();
        ControllerFixture::TearDown();
    }

    // Both callables read the fixture's members when they are called, not when they are made. A
    // test can therefore change clientReady or userTexts later and the controller sees the new
    // value.
    GuiManagerBase::Environment mapScreenEnvironment() {
        GuiManagerBase::Environment env = environment();
        env.userRecord = [this] { return userTexts; };
        env.isClientReady = [this] { return clientReady; };
        return env;
    }

    /// The controller without windows.
    MapScreenController& bare() {
        made = std::make_unique<MapScreenController>(mapScreenEnvironment(), &screen);
        return *made;
    }

    /// The controller with its windows and map, as the application object builds it.
    MapScreenController& start() {
        // The services are handed over before the windows, and the windows before the map, because
        // InitWindow and InitMapAndServices build on what is already set. One draw and a frame of
        // zero length finish the start-up without moving the simulated time.
        MapScreenController& controller = bare();
        controller.setWxDataManager(&services.weather);
        controller.setFlightPlanStorage(&services.storage);
        controller.setFlightPlanManager(&services.fplManager);
        controller.setPbManager(&briefings);
        controller.InitWindow(&services.airac, view.get());
        controller.InitMapAndServices(&services.airac);
        controller.draw();
        controller.update(0.0);
        return controller;
    }

    Gui::ZavaWindowManager& windows() { return *made->getWindowManager(); }
    Gui::StatusWindow& status() { return windows().getStatusWindow(); }

    // A modal dialog may be waiting behind another one, in which case it is not visible yet
    // although it was opened. Both states count as open.
    bool isShownOrQueued(Gui::Window& dialog) {
        return dialog.isVisible() || windows().isModalQueued(&dialog);
    }

    /// The texts posted as "AircraftState", in order.
    Calls& listenForAircraftStates() {
        // Registers on the hub and returns the list by reference, so texts posted later appear in
        // the caller's variable. A copy would stay empty.
        hub.registerListener("AircraftState",
                             [this](const std::string&, const std::string& text) { aircraftStates.push_back(text); });
        return aircraftStates;
    }

    FixedBriefings briefings;
    std::array<std::string, 3> userTexts{"pilot-7", "Pat Pilot", "Kiv Air"};
    bool clientReady = true;
    Calls aircraftStates;
    std::unique_ptr<MapScreenController> made;
};

TEST_F(GuiManagerBaseMapScreenTest, StatusTextsStayWhenStickyAndHideAfterTenSecondsOtherwise) {
    struct Case {
        const char* text;
        bool sticky;
        double hideDelay;
    };
    MapScreenController& controller = start();
    // A hide delay of -1 means that the text stays until something hides it; the other text gets
    // 10 seconds. Both cases use one status window, so it is hidden again before each.
    for (const Case& c : {Case{"Requested weather is up to date.", false, 10.0}, Case{"Uplink failed", true, -1.0}}) {
        SCOPED_TRACE(c.text);
        controller.RefreshWindows();
        ASSERT_FALSE(status().isVisible());

        controller.showStatusText(c.text, c.sticky);

        EXPECT_TRUE(status().isVisible());
        EXPECT_EQ(kivtest::shownMessage(status()), c.text);
        EXPECT_DOUBLE_EQ(status().getHideDelay(), c.hideDelay);
    }
    // RefreshWindows hides the sticky text of the last case as well: sticky only rules out the
    // timed hiding.
    controller.RefreshWindows();
    EXPECT_FALSE(status().isVisible());
}

TEST_F(GuiManagerBaseMapScreenTest, ResettingTheStatusWindowClearsMessageAndProgress) {
    MapScreenController& controller = start();
    controller.showStatusText("Uplinking", true);
    // Gives the window a message and a progress value, so that the reset has both to clear.
    status().setProgress(0.6f);

    controller.resetStatusWindow();

    EXPECT_EQ(kivtest::shownMessage(status()), "");
    EXPECT_FLOAT_EQ(status().getProgress(), 0.0f);
}

TEST_F(GuiManagerBaseMapScreenTest, DownloadProgressShowsTheWindowUntilTheEnd) {
    MapScreenController& controller = start();
    // Leaves an old message in a hidden status window. The first progress value has to remove it,
    // or the new transfer would appear under the text of an earlier one.
    controller.showStatusText("old message", false);
    controller.RefreshWindows();

    controller.showDownloadProgress(0.25f);
    EXPECT_TRUE(status().isVisible());
    EXPECT_EQ(kivtest::shownMessage(status()), "") << "a new transfer starts in progress mode";
    // A running transfer has no timed hiding, because its length is unknown; only the value 1.0
    // ends it and hides the window.
    EXPECT_DOUBLE_EQ(status().getHideDelay(), -1.0);
    EXPECT_FLOAT_EQ(status().getProgress(), 0.25f);

    controller.showDownloadProgress(0.5f);
    EXPECT_FLOAT_EQ(status().getProgress(), 0.5f);

    controller.showDownloadProgress(1.0f);
    EXPECT_FALSE(status().isVisible());
    EXPECT_FLOAT_EQ(status().getProgress(), 1.0f);
}

TEST_F(GuiManagerBaseMapScreenTest, ProgressPastTheEndEndsTheTransferInsteadOfThrowing) {
    MapScreenController& controller = start();

    // Values outside 0 to 1 are brought back into the range first: 1.5 counts as 1.0 and so also
    // hides the window, and -0.5 is stored as 0.0.
    EXPECT_NO_THROW(controller.showDownloadProgress(1.5f));
    EXPECT_FALSE(status().isVisible());
    EXPECT_FLOAT_EQ(status().getProgress(), 1.0f);
    EXPECT_NO_THROW(controller.showDownloadProgress(-0.5f));
    EXPECT_FLOAT_EQ(status().getProgress(), 0.0f);
}

TEST_F(GuiManagerBaseMapScreenTest, DownloadProgressIsNotShownWhileTheClientIsNotReady) {
    clientReady = false;
    MapScreenController& controller = start();

    // The client is not ready, so the value is dropped entirely: the window stays hidden and its
    // progress stays at zero, not at 0.25.
    controller.showDownloadProgress(0.25f);

    EXPECT_FALSE(status().isVisible());
    EXPECT_FLOAT_EQ(status().getProgress(), 0.0f);
}

TEST_F(GuiManagerBaseMapScreenTest, IssueTimeLinesComeAndGoWithTheirProducts) {
    MapScreenController& controller = start();
    Gui::DataRecencyWindow& recency = windows().getDataRecencyWindow();

    // Product 3 gets its line only through this call and loses it through the next one, so the
    // window lists just the products that are switched on.
    controller.showOrHideIssueTime(3, true);
    EXPECT_TRUE(recency.hasProductLine(3));

    controller.showOrHideIssueTime(3, false);
    EXPECT_FALSE(recency.hasProductLine(3));
}

TEST_F(GuiManagerBaseMapScreenTest, OperationsWithoutWindowsLogWhatIsMissing) {
    // A controller without windows. The operations have to return after logging, since a call
    // through the null window manager would crash the test program.
    MapScreenController& controller = bare();

    controller.showOrHideIssueTime(3, true);
    controller.updateFlightLevelSelectorProducts();
    controller.ShowStatusMessage(true, "Sign in");
    controller.showStatusText("text", true);
    controller.RefreshWindows();
    // Result 2 would normally close the request and show a pop-up. Without windows neither
    // happens, which the two empty lists below confirm.
    controller.onSignInResult(2, "", "");

    EXPECT_TRUE(log.contains("mWindowManager is nullptr in showOrHideIssueTime"));
    EXPECT_TRUE(log.contains("mWindowManager is nullptr in updateFlightLevelSelectorProducts"));
    EXPECT_TRUE(log.contains("mWindowManager is nullptr in ShowStatusMessage"));
    EXPECT_TRUE(controller.hidden.empty());
    EXPECT_TRUE(controller.shown.empty());
}

TEST_F(GuiManagerBaseMapScreenTest, TheFlightLevelSelectorGetsTheLevelProductsInItsOrder) {
    MapScreenController& controller = start();
    // Satellite, icing, turbulence, winds, Cb hazards, Cb nowcasting.
    const std::array<unsigned, 6> order{1, 9, 8, 6, 3, 11};
    // The two patterns are opposites, so every slot is seen both on and off. Neighbouring slots
    // differ as well, so swapping two neighbours is noticed.
    for (const std::array<bool, 6>& pattern : {std::array<bool, 6>{true, false, true, false, true, false},
                                               std::array<bool, 6>{false, true, false, true, false, true}}) {
        for (std::size_t i = 0; i < order.size(); ++i) {
            ProductFlags::set(order[i], pattern[i]);
        }

        controller.updateFlightLevelSelectorProducts();

        EXPECT_EQ(windows().getFlightLevelSelector().getProducts(), pattern);
    }
}

TEST_F(GuiManagerBaseMapScreenTest, TheRouteIsAlwaysShownToThePilotAndToTheDispatcherOnlyForAVisibleFlight) {
    MapScreenController& controller = start();
    Layer* route = MapManager::getInstance()->findLayer("FlightPlan");
    ASSERT_NE(route, nullptr);
    // Hidden beforehand, so that a visible route after the first update must have been switched on
    // by the controller.
    route->setVisible(false);

    controller.updateRouteVisibility();
    EXPECT_TRUE(route->isVisible());

    // The layer is visible at this point from the pilot case. The dispatcher update has to hide it
    // actively, since no flight is selected.
    setApplicationModeText("dispatcher");
    controller.updateRouteVisibility();
    EXPECT_FALSE(route->isVisible()) << "no flight is selected";
}

TEST_F(GuiManagerBaseMapScreenTest, TheSettingsDialogOpensOnlyWhenForcedOrForASignedInPilot) {
    struct Case {
        bool force;
        const char* mode;
        bool signedIn;
        bool opens;
    };
    // Without force, the dialog needs both pilot mode and a signed-in user; losing either one
    // keeps it closed. With force it opens in all three listed combinations, including a
    // signed-out dispatcher.
    const std::array<Case, 6> cases{{{false, "pilot", true, true},
                                     {false, "pilot", false, false},
                                     {false, "dispatcher", true, false},
                                     {true, "pilot", false, true},
                                     {true, "dispatcher", false, true},
                                     {true, "dispatcher", true, true}}};
    MapScreenController& controller = start();
    services.storage.setActiveFlightPlan("PRIMARY");
    Gui::SettingsDialog& settings = windows().getSettingsDialog();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.force ? " forced" : "") + (c.signedIn ? " signed in" : ""));
        // The dialog is shared by the cases, so it is closed and its target emptied before each
        // one. Otherwise a case that must not open it would still find the previous state.
        settings.hide();
        settings.setTargetFlightPlanId("");
        setApplicationModeText(c.mode);
        signedIn = c.signedIn;

        controller.ShowRouteText(c.force);

        EXPECT_EQ(isShownOrQueued(settings), c.opens);
        // The active plan is handed to the dialog only when it opens. In the refused cases the
        // target has to stay empty.
        EXPECT_EQ(settings.getTargetFlightPlanId(), c.opens ? "PRIMARY" : "");
    }
}

TEST_F(GuiManagerBaseMapScreenTest, SigningInAndOutReachesTheMainViewAndTheTopMenu) {
    MapScreenController& controller = start();

    // One call updates three places: the main view's flag and mode, the user texts taken from the
    // environment, and the entry in the top menu, which changes to the opposite action.
    controller.SetUserInfo(true);
    EXPECT_TRUE(view->isSignedIn());
    EXPECT_EQ(view->getSignInMode(), ZavaViewMain::kSignedIn);
    EXPECT_EQ(view->getUserTexts(), userTexts);
    EXPECT_NE(kivtest::findMenuItem(windows().getTopMenu(), "Sign Out"), nullptr);

    controller.SetUserInfo(false);
    EXPECT_FALSE(view->isSignedIn());
    EXPECT_EQ(view->getSignInMode(), ZavaViewMain::kSignedOut);
    // Signing out replaces the user texts with empty ones although the environment still supplies
    // a record, so the record is not consulted on this path.
    EXPECT_EQ(view->getUserTexts(), (std::array<std::string, 3>{}));
    EXPECT_NE(kivtest::findMenuItem(windows().getTopMenu(), "Sign In"), nullptr);
    EXPECT_FALSE(windows().getSettingsDialog().isUplinkEnabled()) << "the signed-out start-up work ran";
}

TEST_F(GuiManagerBaseMapScreenTest, ASignInResultReplacesTheRequestPopUpWithItsOwnRow) {
    struct Case {
        int result;
        const char* title;
        const char* text;
        double autoHideSeconds;
    };
    // No connection has come up here: a verified sign-in does not claim to be online, and leaves by itself.
    const std::array<Case, 6> cases{{
        {2, "Credentials verified", "Online functionality starts once the data center is reached", 8.0},
        {6, "Credentials verification failed", "Please, contact airline EFB administrator", -1.0},
        {7, "Credentials verification failed", "Failed to connect", -1.0},
        {8, "Credentials verification failed", "Unknown error", -1.0},
        {9, "Credentials verification failed", "Unknown error", -1.0},
        {10, "Credentials verification failed", "Unknown error", -1.0},
    }};
    MapScreenController& controller = start();
    // The table of the running program is used to find the other rows, so a row added later is
    // covered by the closing check without a change here.
    const auto& table = windows().getNotificationWindowManager().getSignInTable();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        controller.hidden.clear();
        controller.shown.clear();

        controller.onSignInResult(c.result, "answer text", "more answer");
        // Before the next frame only the request pop-up is closed. The other rows are closed, and
        // the result is shown, by the task that update runs.
        ASSERT_EQ(controller.hidden, Calls{"Credentials verification|Request sent"});
        EXPECT_TRUE(controller.shown.empty()) << "the result is shown by a task on the next frame";
        controller.update(0.0);

        ASSERT_EQ(controller.shown.size(), 1u);
        EXPECT_EQ(controller.shown[0].title, c.title);
        EXPECT_EQ(controller.shown[0].text, c.text);
        EXPECT_DOUBLE_EQ(controller.shown[0].autoHideSeconds, c.autoHideSeconds);
        for (const auto& [number, row] : table) {
            // The row that belongs to the result is left out of the check, as it is the one being
            // shown. Results 8, 9 and 10 share the same wording.
            if (number != c.result) {
                EXPECT_NE(std::ranges::find(controller.hidden, row.title + "|" + row.text), controller.hidden.end())
                    << "every other row is closed: " << number;
            }
        }
        for (const std::string& closed : controller.hidden) {
            EXPECT_EQ(closed.find("answer"), std::string::npos) << "the answer's texts are never shown";
        }
    }
}

TEST_F(GuiManagerBaseMapScreenTest, ARefusalForAnUnreadableAccountFileNamesTheFileUntilTheNextResult) {
    MapScreenController& controller = start();
    const std::string file = "/home/first-officer/.local/share/Kiv/userdata/account.json";
    // The path stands on a line of its own between two fixed texts, and the advice from the
    // ordinary refusal follows as the last line.
    const std::string told = "The stored account file\n" + file +
                             "\nwas unreadable.\nPlease, contact airline EFB administrator";

    controller.onSignInResult(IAccountSignIn::kAccountUnreadable, "", file);
    controller.update(0.0);
    ASSERT_EQ(controller.shown.size(), 1u);
    EXPECT_EQ(controller.shown[0].title, "Credentials verification failed");
    EXPECT_EQ(controller.shown[0].text, told);
    EXPECT_DOUBLE_EQ(controller.shown[0].autoHideSeconds, -1.0);

    controller.hidden.clear();
    controller.shown.clear();
    // The pop-up is closed by its title and text, and the text contained the path. The controller
    // therefore has to remember the full wording from the earlier result, because this one brings
    // no path with it.
    controller.onSignInResult(IAccountSignIn::kWrongCredentials, "", "");
    controller.update(0.0);
    ASSERT_EQ(controller.shown.size(), 1u);
    EXPECT_EQ(controller.shown[0].text, "Please, contact airline EFB administrator");
    EXPECT_NE(std::ranges::find(controller.hidden, "Credentials verification failed|" + told), controller.hidden.end())
        << "the refusal naming the file goes";
}

TEST_F(GuiManagerBaseMapScreenTest, AnUnknownSignInResultClosesThePopUpsAndShowsNothing) {
    MapScreenController& controller = start();

    // Number 3 has no row in the sign-in table. The pop-ups are closed all the same, so the user
    // is not left looking at a request that has already been answered.
    controller.onSignInResult(3, "", "");
    controller.update(0.0);

    EXPECT_TRUE(controller.shown.empty());
    // The request, every row, and the verified row's offline wording.
    EXPECT_EQ(controller.hidden.size(), 2u + windows().getNotificationWindowManager().getSignInTable().size());
    EXPECT_TRUE(log.contains("Unknown sign-in result 3"));
}

TEST_F(GuiManagerBaseMapScreenTest, TheSignInTablesHoldTheRowsTheControllerShows) {
    MapScreenController& controller = start();
    // The controller is needed only for the windows that start() creates; the cast keeps the
    // compiler from warning about an unused variable.
    static_cast<void>(controller);
    const Gui::NotificationWindowManager& popUps = windows().getNotificationWindowManager();

    // at() throws when a row is absent, so a removed row fails the test, whereas operator[] cannot
    // be used on a const map.
    const Gui::NotificationData& requestSent = popUps.getSignInTable().at(1);
    EXPECT_EQ(requestSent.title + "|" + requestSent.text, "Credentials verification|Request sent");
    EXPECT_EQ(requestSent.icon, "Misc/LoadingCircle.png") << "a request under way is no error";
    EXPECT_EQ(popUps.getSignInTable().at(2).icon, "Misc/Checkmark.png");
    EXPECT_EQ(popUps.getConnectionTable().at(6).title, "Sign In to retrieve data from server");
    EXPECT_EQ(popUps.getConnectionTable().at(1).icon, "Misc/LoadingCircle.png");
    EXPECT_EQ(popUps.getConnectionTable().at(7).text, "Please, contact airline EFB administrator");
}

TEST_F(GuiManagerBaseMapScreenTest, TheSignInDialogShowsTheMessageAndClearsItsEntriesOnlyForValidInput) {
    struct Case {
        bool valid;
        const char* expectedUser;
    };
    MapScreenController& controller = start();
    Gui::CredentialDialog& signIn = windows().getCredentialDialog();
    for (const Case& c : {Case{true, ""}, Case{false, "pilot-7"}}) {
        SCOPED_TRACE(c.valid);
        // The dialog has to be hidden first, since a visible one keeps its content and would
        // ignore the call under test.
        signIn.hide();
        signIn.getUserIdField().setText("pilot-7");
        signIn.getPasswordField().setText("typed secret");
        // The fields start in the opposite state to the one expected, so the result has to come
        // from ShowStatusMessage.
        signIn.setFieldsValid(!c.valid);

        controller.ShowStatusMessage(c.valid, "Enter your credentials");

        EXPECT_TRUE(isShownOrQueued(signIn));
        EXPECT_EQ(signIn.getMessage(), "Enter your credentials");
        EXPECT_EQ(signIn.getUserIdField().getField().isInputValid(), c.valid);
        EXPECT_EQ(signIn.getPasswordField().getField().isInputValid(), c.valid);
        // Valid input means a fresh request, so the typed user id is cleared. After a rejected
        // entry it is kept, and the user can correct it without typing it again.
        EXPECT_EQ(signIn.getCredentials().userId, c.expectedUser);
    }
}

TEST_F(GuiManagerBaseMapScreenTest, AVisibleSignInDialogKeepsWhatItShows) {
    MapScreenController& controller = start();
    Gui::CredentialDialog& signIn = windows().getCredentialDialog();
    controller.ShowStatusMessage(false, "Wrong user id or password");
    // The first call may only have queued the dialog. Setting the flag directly makes it count as
    // visible for the second call.
    signIn.setVisibleFlag(true);
    signIn.getUserIdField().setText("pilot-7");

    // This call asks for a different message, valid fields and cleared entries. None of the three
    // may reach the dialog while the user is looking at it.
    controller.ShowStatusMessage(true, "Sign in");

    EXPECT_EQ(signIn.getMessage(), "Wrong user id or password");
    EXPECT_FALSE(signIn.getUserIdField().getField().isInputValid());
    EXPECT_EQ(signIn.getCredentials().userId, "pilot-7");
}

TEST_F(GuiManagerBaseMapScreenTest, ThePreflightStateNamesTheFlightAndTheBriefing) {
    struct Case {
        const char* briefingTime;
        const char* briefingDateTime;
        const char* valueTime;
        std::int64_t issueTime;
    };
    MapScreenController& controller = start();
    Calls& states = listenForAircraftStates();
    TFlightPlanElements plan;
    plan.flightIdentifier = "KIV123";
    plan.outTime = "2024-03-05T10:30:00Z";
    plan.departureArrival.departureAirport.airportIcaoCode = "EFHK";
    // The time in the identifier is the briefing's time field, 09:15:00, while the issue time
    // comes from the full date and time, 2024-03-05 09:15:30 UTC, which is 1709630130 seconds.
    // Without a briefing time the identifier ends in 00:00:00 and the issue time is 0.
    for (const Case& c : {Case{"09:15:00", "2024-03-05 09:15:30", "09:15:00", 1709630130},
                          Case{"", "", "00:00:00", 0}}) {
        SCOPED_TRACE(c.briefingTime);
        states.clear();
        briefings.asked.clear();
        briefings.latest = {"/briefings/KIV123.pdf", c.briefingDateTime, c.briefingTime};

        controller.sendPreflightAircraftState(plan);

        ASSERT_EQ(briefings.asked.size(), 1u);
        // The plan's single departure text is split into date and time for the lookup:
        // "2024-03-05T10:30:00Z" becomes 2024-03-05 and 10:30:00, without the closing Z.
        EXPECT_EQ(briefings.asked[0], zuz::com::UniqueFlight("KIV123", "2024-03-05", "10:30:00", "EFHK"));
        const zuz::com::AocEfbStateNotification expected(
            "preflight", "", std::string("KIV123_EFHK_2024-03-05_") + c.valueTime, c.issueTime, -1);
        EXPECT_EQ(states, Calls{zuz::com::EncodeAocEfbStateNotification(expected)});
    }
}

TEST_F(GuiManagerBaseMapScreenTest, NoPreflightStateForTheDispatcherOrWithoutAFullDepartureTime) {
    struct Case {
        const char* mode;
        const char* etd;
    };
    MapScreenController& controller = start();
    Calls& states = listenForAircraftStates();
    // The first text has 19 characters, which is just enough to hold seconds; the second has 16
    // and the third none. The last one is complete, but the dispatcher mode rules it out.
    for (const Case& c : {Case{"pilot", "2024-03-05T10:30:00"}, Case{"pilot", "2024-03-05T10:30"}, Case{"pilot", ""},
                          Case{"dispatcher", "2024-03-05T10:30:00Z"}}) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.etd);
        setApplicationModeText(c.mode);
        TFlightPlanElements plan;
        plan.flightIdentifier = "KIV123";
        plan.outTime = c.etd;

        controller.sendPreflightAircraftState(plan);
    }
    EXPECT_EQ(states.size(), 1u) << "only the 19-character departure time in pilot mode is long enough";
}

TEST_F(GuiManagerBaseMapScreenTest, ThePrimaryPlansStateIsSentInPilotModeOnly) {
    MapScreenController& controller = start();
    Calls& states = listenForAircraftStates();
    TFlightPlanElements plan;
    plan.flightIdentifier = "KIV9";
    plan.outTime = "2024-03-05T10:30:00Z";
    plan.departureArrival.departureAirport.airportIcaoCode = "ESSA";
    // The plan has to be stored under the name PRIMARY, since sendPrimaryAircraftState takes no
    // argument and reads the plan from the storage itself.
    services.storage.setFlightPlan("PRIMARY", plan);

    controller.sendPrimaryAircraftState();
    ASSERT_EQ(states.size(), 1u);
    // The briefing fake holds no times in this test, so the identifier ends in 00:00:00.
    EXPECT_NE(states[0].find("KIV9_ESSA_2024-03-05_00:00:00"), std::string::npos) << states[0];

    setApplicationModeText("dispatcher");
    controller.sendPrimaryAircraftState();
    // Still one message, the one from pilot mode: the list is not cleared between the calls.
    EXPECT_EQ(states.size(), 1u);
}

TEST_F(GuiManagerBaseMapScreenTest, EditTimesAreHoursAndMinutesOfTheKnownForms) {
    struct Case {
        const char* text;
        const char* expected;
    };
    kivtest::FakeTime time(1709631000);  // 2024-03-05 09:30:00 UTC
    MapScreenController& controller = bare();
    // Three forms are accepted: four digits, digits with a colon, and a full timestamp, from which
    // only hours and minutes are taken. "10:30" gives 1030 and "2024-03-05T23:59:00Z" gives 2359.
    for (const Case& c : {Case{"1030", "1030"}, Case{"10:30", "1030"}, Case{"2024-03-05T09:30:00Z", "0930"},
                          Case{"2024-03-05T23:59:00Z", "2359"}}) {
        EXPECT_EQ(controller.flightPlanEditTime(c.text), c.expected) << c.text;
    }
    // The clock stands at 09:30, the same as the third sample, so its result alone could also come
    // from the fallback to the present time. The absent log line shows that the text was really
    // read.
    EXPECT_FALSE(log.contains("Unknown time format"));

    // The clock is moved to 23:35 so that the fallback gives a value that none of the samples
    // contains.
    time.set(1709681700);  // 2024-03-05 23:35:00 UTC
    // Three digits are ambiguous and not read as 09:30; the present time is used and logged
    // instead. An empty text takes the same way.
    EXPECT_EQ(controller.flightPlanEditTime("930"), "2335");
    EXPECT_TRUE(log.contains("Unknown time format for edit flightplan: '930'. Using now."));
    EXPECT_EQ(controller.flightPlanEditTime(""), "2335");
}

TEST_F(GuiManagerBaseMapScreenTest, TodaysDateComesFromTheTimeSource) {
    kivtest::FakeTime time(1709681700);  // 2024-03-05 23:35:00 UTC
    MapScreenController& controller = bare();

    EXPECT_EQ(controller.todayDateText(), "2024-03-05");
    // Thirty minutes after 23:35 is 00:05 on the next day, so the date has to change. A date
    // stored at construction would still be the old one.
    time.advance(30 * 60);
    EXPECT_EQ(controller.todayDateText(), "2024-03-06");
}

}  // namespace mapscreentest

namespace mapscreentest {

// The map's own console command reaches the debug window's console of the running program.
TEST_F(GuiManagerBaseMapScreenTest, TheMapsToggleLayerCommandIsInTheDebugConsole) {
    start();
    Gui::DebugWindow& debug = windows().getDebugWindow();
    // The help text goes to the log, which is why the checks below search the log and not a return
    // value.
    debug.getConsole().printHelp();
    EXPECT_TRUE(log.contains("\n    TOGGLE-LAYER Toggle layer visibility in MapManager."));
    // The console's own commands and the controller's and the map's, in name order.
    const std::string help = log.all();
    std::size_t at = help.find("Available console commands: \n");
    ASSERT_NE(at, std::string::npos);
    for (const char* name : {"CLEAR", "CRASH", "CRASHDEF", "HELP", "LISTLOGLEVELS", "SETLOGLEVEL", "SETLOGSIZE",
                             "SHOW-SETTINGS", "SIMULATE-CONNECTION", "TOGGLE-LAYER"}) {
        // The search for a name starts where the previous one was found, so a name that is present
        // but out of order fails as well. The leading line break and the closing space keep CRASH
        // from matching CRASHDEF.
        const std::size_t next = help.find(std::string("\n    ") + name + " ", at);
        EXPECT_NE(next, std::string::npos) << name;
        // After a miss the search position stays where it was, so one absent command does not make
        // the rest of the list fail with it.
        at = next == std::string::npos ? at : next;
    }

    MapManager* map = windows().getMapWindow().getMapManager();
    ASSERT_NE(map, nullptr);
    Layer* symbols = map->findLayer("Symbols bboxes grid");
    ASSERT_NE(symbols, nullptr);
    // The test does not rely on the layer's starting state; it only expects the first command to
    // flip it and the second to flip it back.
    const bool before = symbols->isVisible();
    // The command's argument is not the layer's own name: declutterSymbols switches the layer
    // called "Symbols bboxes grid". The second command is all capitals, so command and argument
    // are both matched without regard to case.
    EXPECT_TRUE(debug.getConsole().execute("toggle-layer declutterSymbols"));
    EXPECT_NE(symbols->isVisible(), before);
    EXPECT_TRUE(debug.getConsole().execute("TOGGLE-LAYER DECLUTTERSYMBOLS"));
    EXPECT_EQ(symbols->isVisible(), before);
}

}  // namespace mapscreentest
