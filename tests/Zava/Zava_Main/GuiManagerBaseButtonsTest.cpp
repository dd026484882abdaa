/*
 * Drives GuiManagerBase through its button entry points and checks what comes out: log lines,
 * recorded platform calls, window state, stored configuration and files on disk. ButtonsController
 * turns the platform hand-offs the tests look at into text entries in `calls`, and the fixture's
 * start() builds it, runs one frame and empties both records, so a test sees only what its own
 * presses cause. Tables of identifiers cover the push, check and product buttons and the values
 * around their bounds. The sign-in tests write an account file before start(), run frames until
 * the answer arrives and then search the logs for password text.
 */
#include "Zava/Zava_Main/GuiManagerBase.h"

#include "Zava/Map/MapManager.h"
#include "Zava/Zava_Main/AccountCredential.h"
#include "Zava/Zava_Main/ZavaViewMain.h"
#include "Zava/Zava_Main/interfaces/NotificationData.h"
#include "flightplan/geodesy/LatLon.h"
#include "framework/config/ZavaXMLConfigManager.h"
#include "framework/console/LoggerGraphicsWriter.h"
#include "framework/exceptions/LoggedException.h"
#include "framework/logger/Logger.h"
#include "messaging/payloads/FlightRecords.h"
#include "screens/map/MapCenterButton.h"
#include "screens/map/NotificationWindowManager.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/menus/TopMenu.h"
#include "screens/dialogs/CredentialDialog.h"
#include "screens/uplink/DispatcherWeatherWindow.h"
#include "screens/menus/ProductMenu.h"
#include "tests/Zava/Zava_Main/support/ControllerFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"
#include "tests/support/gui/MenuProbe.h"
#include "weather/records/WxProductCatalogue.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using kivtest::Calls;

/// The controller with the platform's hand-offs, the pop-ups, the briefing
/// request and the sign-in state recorded.
class ButtonsController final : public GuiManagerBase {
public:
    // The display is a plain pointer to the fixture's screen, so the controller has to be
    // destroyed before the fixture takes the screen down.
    ButtonsController(Environment environment, DisplayDevice* display) : GuiManagerBase(std::move(environment)) {
        displayDevice = display;
    }

    void SystemMessage(const std::string&, const std::string&) override {}
    // The return value plays the platform's answer, so a test can act out a browser that fails to
    // start.
    bool OpenURL(const std::string& url) override {
        calls.push_back("OpenURL(" + url + ")");
        return opensLinks;
    }
    void OpenDPF(const std::string&) override {}
    void SendIssueReport(const std::string&, const std::string&, const std::string&, const std::string&) override {}
    void ShowManual() override { calls.push_back("ShowManual"); }
    // Fields are written in a fixed order with nothing in place of an empty one, so a flight
    // without data reads "RequestPdfBriefing(, , , )", which the table of push buttons relies on.
    void RequestPdfBriefing(const zuz::com::UniqueFlight& flight) override {
        calls.push_back("RequestPdfBriefing(" + flight.FlightID + ", " + flight.DepartureDate + ", " +
                        flight.DepartureTime + ", " + flight.DepartureAirport + ")");
    }
    // A negative autoHideSeconds is recorded as ", stays". A notification T with text X thus reads
    // "ShowNotification(T|X)" when it hides by itself and "ShowNotification(T|X, stays)" when it
    // does not.
    void ShowNotification(const Gui::NotificationData& notification) override {
        calls.push_back("ShowNotification(" + notification.title + "|" + notification.text +
                        (notification.autoHideSeconds < 0 ? ", stays)" : ")"));
    }
    void HideNotification(const std::string& title, const std::string& text) override {
        calls.push_back("HideNotification(" + title + "|" + text + ")");
    }
    // Unlike the other overrides this one also runs the base version. The real handling of the
    // signed-in state still takes place, and the sign-in tests can check the view and the menu
    // afterwards.
    void SetUserInfo(bool signedIn) override {
        calls.push_back(signedIn ? "SetUserInfo(true)" : "SetUserInfo(false)");
        GuiManagerBase::SetUserInfo(signedIn);
    }
    void LoadInitialPosition() override {}

    // Matches a whole entry, never a part of one, and says nothing of order or count. Tests that
    // care about those compare `calls` as a list.
    bool called(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }

    bool opensLinks = true;
    Calls calls;
};

class GuiManagerBaseButtonsTest : public kivtest::ControllerFixture {
protected:
    // The controller holds pointers to the fixture's services, screen and view, so it goes before
    // the base class takes them down.
    void TearDown() override {
        made.reset();
        ControllerFixture::TearDown();
    }

    // Hands over the services first, then sets up the windows, then the map, and runs one frame so
    // that start-up work is done. The reference it returns dies with `made`. A test that needs a
    // second controller resets `made` first, because make_unique builds the new object before the
    // assignment destroys the old one.
    ButtonsController& start() {
        GuiManagerBase::Environment env = environment();
        // Both files lie in the test's own folder, so a test can put an account there before
        // start() or block a path on purpose.
        env.userDataPath = [this] { return (folder / "UserData.json").string(); };
        env.accountPath = [this] { return (folder / "account.json").string(); };
        made = std::make_unique<ButtonsController>(env, &screen);
        made->setWxDataManager(&services.weather);
        made->setFlightPlanStorage(&services.storage);
        made->setFlightPlanManager(&services.fplManager);
        made->setPbManager(&services.briefings);
        made->InitWindow(&services.airac, view.get());
        made->InitMapAndServices(&services.airac);
        made->draw();
        made->update(0.1);
        // Start-up may log and call the platform too. Clearing comes last, so later checks for an
        // empty or exact list are about the test's own presses.
        made->calls.clear();
        log.clear();
        return *made;
    }

    Gui::ZavaWindowManager& windows() { return *made->getWindowManager(); }
    // This configuration is reached through a global function, not through the controller. Values
    // set here after start() are still seen by the handlers at the next press.
    static zuz::IZavaConfigManager& appState() { return *getAppConfigManager(); }

    /// Lines that read exactly the text, apart from a line end.
    long linesReading(const std::string& text) const {
        // A count is needed where a test must tell one line from two, which a check for mere
        // presence cannot do.
        const auto lines = log.lines();
        return std::count_if(lines.begin(), lines.end(), [&text](const auto& line) {
            std::string logged = line.text;
            // Removes however many line ends there are. The test for an empty string comes first
            // because back() on an empty string is undefined.
            while (!logged.empty() && logged.back() == '\n') {
                logged.pop_back();
            }
            return logged == text;
        });
    }

    /// Runs frames until the condition holds, for a generous while: a sign-in's answer comes from another thread.
    template <typename Condition>
    bool runFramesWhileWaiting(Condition condition) {
        // The limit is real time on a clock that never goes back, so a missing answer ends in a
        // failed check and not in a hang.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!condition() && std::chrono::steady_clock::now() < end) {
            // The 0.01 is only the step handed to update(). How many frames run depends on how
            // fast they are, since the deadline counts real time.
            made->update(0.01);
        }
        // Evaluated once more, so a condition that came true in the last frame before the deadline
        // still counts.
        return condition();
    }

    template <typename Condition>
    bool runFramesUntil(Condition condition) {
        // Counts frames instead of real time: at most 400 steps of 0.05, 20 in total. That suits
        // work that advances with the step, such as the centring animation, and gives the same
        // number of frames on a slow machine.
        for (int frame = 0; frame < 400 && !condition(); ++frame) {
            made->update(0.05);
        }
        return condition();
    }

    // Null until start() has run and again after a reset, so the helpers that dereference it need
    // start() first.
    std::unique_ptr<ButtonsController> made;
};

// Records are cleared before each press, so a row is judged by its own effects, but state carries
// over from row to row where the controller is kept. Row 14, for example, stops the request that
// row 13 has started.
TEST_F(GuiManagerBaseButtonsTest, EachPushButtonReachesItsHandler) {
    // What shows that the handler ran: a log line or a recorded call. Handlers
    // that this build does not carry out yet say so under their own name.
    struct Case {
        int identifier;
        // Null in either text field means that this kind of trace is not checked for the row.
        const char* logged;
        const char* call;
        // A handler not built yet says so once per controller, so a second identifier
        // of the same handler needs a fresh one.
        bool fresh = false;
    };
    // The numbers 12 and 23 have no row because ButtonPressed throws for them, which the test of
    // identifiers outside the tables checks.
    const std::vector<Case> cases = {
        {0, "SETTINGS CONFIRM button pressed", nullptr},
        {1, "CANCEL TILES button pressed", nullptr},
        {2, "SETTINGS CONFIRM button pressed", nullptr},
        {3, "CANCEL TILES button pressed", nullptr},
        {4, "SETTINGS CONFIRM button pressed", nullptr},
        {5, "UPLINK CONFIRM pressed", nullptr},
        {6, nullptr, nullptr},
        {7, "profiles is nullptr in dispatcherAssociateProfile", nullptr},
        {8, "profiles is nullptr in dispatcherAssociateProfile", nullptr},
        {9, "profiles is nullptr in dispatcherAssociateProfile", nullptr},
        {10, "profiles is nullptr in dispatcherAssociateProfile", nullptr},
        {11, "AIRAC Download confirmed.", nullptr},
        {13, "Flight plan requested.", nullptr},
        {14, nullptr, nullptr},
        {15, nullptr, "RequestPdfBriefing(, , , )"},
        {16, nullptr, "ShowManual"},
        {17, "Google analytics enabled.", nullptr},
        {18, "Google analytics disabled.", nullptr},
        {19, nullptr, nullptr},
        {20, nullptr, "ShowNotification(Credentials verification|Request sent, stays)"},
        {21, nullptr, nullptr},
        {22, "Failed to find ForgotPasswordInfo URL among configuration data",
         "ShowNotification(Password reset page not available|No password-reset page is configured. Ask your "
         "administrator to reset it.)"},
        {24, nullptr, "ShowNotification(Sign In to retrieve data from server|, stays)"},
    };
    start();
    for (const Case& item : cases) {
        SCOPED_TRACE(item.identifier);
        if (item.fresh) {
            made.reset();
            start();
        }
        // Fetched again in each round, since the lines above may have replaced the controller and
        // an earlier reference would then dangle.
        ButtonsController& controller = *made;
        controller.calls.clear();
        log.clear();

        // An identifier without a handler throws, so this alone shows that the number is known,
        // even for the rows that leave no trace.
        EXPECT_NO_THROW(controller.ButtonPressed(item.identifier));

        if (item.logged != nullptr) {
            EXPECT_TRUE(log.contains(item.logged)) << log.all();
        }
        if (item.call != nullptr) {
            EXPECT_TRUE(controller.called(item.call)) << testing::PrintToString(controller.calls);
        }
        // Rows 6, 14, 19 and 21 name neither a line nor a call. For them the test asks that no
        // platform call was recorded, and does not look at the log.
        if (item.logged == nullptr && item.call == nullptr) {
            EXPECT_TRUE(controller.calls.empty()) << testing::PrintToString(controller.calls);
        }
    }
}

// The log is not cleared between presses, so the counts add up over the whole test.
TEST_F(GuiManagerBaseButtonsTest, AFlightPlanRequestRunsOnceUntilItIsStopped) {
    ButtonsController& controller = start();
    const std::string already = "Flight plan request already running. It must be stopped before starting a new one.";
    auto count = [this](const std::string& text) { return linesReading(text); };

    controller.ButtonPressed(13);
    controller.ButtonPressed(13);
    // The refused press logs the request line as well, hence two request lines but one refusal.
    EXPECT_EQ(count("Flight plan requested."), 2);
    EXPECT_EQ(count(already), 1);

    // Button 14 ends the running request, so the next 13 is accepted: the request count rises to 3
    // while the refusal count stays at 1.
    controller.ButtonPressed(14);
    controller.ButtonPressed(13);
    EXPECT_EQ(count("Flight plan requested."), 3);
    EXPECT_EQ(count(already), 1);
}

// The stored time has no seconds and the request must add them: 10:30 becomes 10:30:00. A time
// that is not set must stay blank and not turn into bare seconds.
TEST_F(GuiManagerBaseButtonsTest, TheBriefingRequestTakesTheCurrentFlightWithSeconds) {
    ButtonsController& controller = start();
    appState().setString("ID", "KIV123", "Flight");
    appState().setString("Date", "2026-12-13", "Flight");
    appState().setString("Time", "10:30", "Flight");
    appState().setString("Airport", "EFHK", "Flight");

    controller.ButtonPressed(15);
    // Changed between two presses of the same controller, which shows that the flight is read at
    // each press and not kept from the first.
    appState().setString("Time", "", "Flight");
    controller.ButtonPressed(15);

    // Comparing the complete list also shows that the two presses made no other platform call.
    EXPECT_EQ(controller.calls, (Calls{"RequestPdfBriefing(KIV123, 2026-12-13, 10:30:00, EFHK)",
                                       "RequestPdfBriefing(KIV123, 2026-12-13, , EFHK)"}));
}

// Of these values only the https link may reach OpenURL. A file link, a bare dash, a word that
// looks like an option and a script scheme must end in the notification and a log line instead.
TEST_F(GuiManagerBaseButtonsTest, TheForgottenPasswordPageOpensOnlyAsAWebLink) {
    struct Case {
        const char* url;
        bool opened;
    };
    const std::vector<Case> cases = {
        {"https://efb.example.com/password-reset", true},
        {"file:///etc/passwd", false},
        {"-", false},
        {"", false},
        {"--help", false},
        {"javascript:alert(1)", false},
    };
    ButtonsController& controller = start();

    for (const Case& item : cases) {
        SCOPED_TRACE(item.url);
        // Needed in every round because the checks below compare the entire list of calls.
        controller.calls.clear();
        log.clear();
        appState().setString("ForgotPasswordInfo", item.url, "Internet");

        controller.ButtonPressed(22);

        if (item.opened) {
            // The list holds the link and nothing else, so a page that opens must not raise a
            // notification as well.
            EXPECT_EQ(controller.calls, Calls{"OpenURL(" + std::string(item.url) + ")"});
            EXPECT_FALSE(log.contains("Failed to open browser"));
        } else {
            // Nothing opens; the user is told why.
            EXPECT_EQ(controller.calls, Calls{"ShowNotification(Password reset page not available|No password-reset "
                                              "page is configured. Ask your administrator to reset it.)"});
            EXPECT_TRUE(log.contains("Failed to open browser with given url: " + std::string(item.url)));
        }
    }
}

// Here the link is acceptable and OpenURL is reached, but it answers false. The log line is the
// same as for a value that is turned down beforehand; the notification differs, saying that the
// page could not be opened and not that none is configured.
TEST_F(GuiManagerBaseButtonsTest, AForgottenPasswordPageTheBrowserCannotOpenIsLogged) {
    ButtonsController& controller = start();
    controller.opensLinks = false;
    appState().setString("ForgotPasswordInfo", "https://efb.example.com/password-reset", "Internet");

    controller.ButtonPressed(22);

    EXPECT_EQ(controller.calls, (Calls{"OpenURL(https://efb.example.com/password-reset)",
                                       "ShowNotification(Password reset page not available|The password-reset "
                                       "page could not be opened. Ask your administrator to reset it.)"}));
    EXPECT_TRUE(log.contains("Failed to open browser with given url: https://efb.example.com/password-reset"));
}

// A row proves its handler by a log line, by window state or, for the centring button, by both.
// The buttons are pressed one after another on the same controller.
TEST_F(GuiManagerBaseButtonsTest, EachCheckButtonReachesItsHandler) {
    struct Case {
        int identifier;
        const char* logged;
        // An empty function, from nullptr, means that the row has no window state to check.
        std::function<bool(Gui::ZavaWindowManager&)> reached;
    };
    const std::vector<Case> cases = {
        {0, "Airport List button pressed", nullptr},
        {1, "Vertical button pressed", nullptr},
        // The flight lists start shown, so pressing hides them.
        {2, nullptr, [](Gui::ZavaWindowManager& windows) { return !windows.isFlightListsVisible(); }},
        {3, "Dispatcher profile view not implemented!", nullptr},
        {4, "ARPT button pressed", nullptr},
        {5, "Nav Aid button pressed", nullptr},
        {6, "Waypoint button pressed", nullptr},
        {7, "PLAIN button pressed", nullptr},
        {8, "Lat Lon grid button pressed", nullptr},
        {9, "CENTER MAP button pressed",
         [](Gui::ZavaWindowManager& windows) { return windows.getMapCenterButton().isSelected(); }},
    };
    ButtonsController& controller = start();
    // Centring needs an own position to centre on.
    view->setOwnPosition(LatLon(60.3, 24.9), 1000.0);
    for (const Case& item : cases) {
        SCOPED_TRACE(item.identifier);
        log.clear();

        controller.CheckButtonPressed(item.identifier, true);

        if (item.logged != nullptr) {
            EXPECT_TRUE(log.contains(item.logged)) << log.all();
        }
        if (item.reached) {
            EXPECT_TRUE(item.reached(windows()));
        }
    }
}

// The button is selected at once, while the map centre moves over the following frames, so the
// first is checked directly and the second in a loop.
TEST_F(GuiManagerBaseButtonsTest, CentringAnimatesToTheOwnPositionAndFollowsUntilReleased) {
    ButtonsController& controller = start();
    // Gives the zoom a known value, so that the check after the animation can show that centring
    // changed the position only.
    controller.SetZoom(5.0, false, true);
    view->setOwnPosition(LatLon(60.3, 24.9), 1000.0);

    controller.CheckButtonPressed(9, true);

    EXPECT_TRUE(windows().getMapCenterButton().isSelected());
    // The animation may end a rounding error away from the target, hence the tolerance. On failure
    // the message prints the centre that was reached.
    ASSERT_TRUE(runFramesUntil([] {
        const LatLon& centre = MapManager::getCenterRef();
        return std::abs(centre.latitude - 60.3) < 1e-6 && std::abs(centre.longitude - 24.9) < 1e-6;
    })) << MapManager::getCenterRef().latitude << " " << MapManager::getCenterRef().longitude;
    EXPECT_NEAR(MapManager::getZoom(), 5.0, 1e-6);

    // Releasing logs the same "pressed" text as pressing. Without clearing, the line from the
    // first press would satisfy the check below.
    log.clear();
    controller.CheckButtonPressed(9, false);
    EXPECT_FALSE(windows().getMapCenterButton().isSelected());
    EXPECT_TRUE(log.contains("CENTER MAP button pressed"));
}

// A toggle has to agree in five places: the map, the log, the product menu, the dispatcher's
// window and the stored configuration.
TEST_F(GuiManagerBaseButtonsTest, EachProductToggleSwitchesTheProductEverywhereOnce) {
    ButtonsController& controller = start();
    MapManager& map = *MapManager::getInstance();

    for (int product = 0; product <= 11; ++product) {
        SCOPED_TRACE(product);
        const std::string& key = WxProductCatalogue::getGroupKey(product);
        // Asks for the opposite of the present state, so the first call is a real change whatever
        // the default of the product is.
        const bool on = !map.GetProductState(static_cast<unsigned>(product));
        log.clear();

        // The second, identical call must do nothing. If it were handled again, the exact count of
        // log lines below would be 2.
        controller.ButtonStateChanged(product, on);
        controller.ButtonStateChanged(product, on);

        EXPECT_EQ(map.GetProductState(static_cast<unsigned>(product)), on);
        EXPECT_EQ(linesReading(key + " button " + (on ? "pressed" : "released")), 1);
        EXPECT_EQ(windows().getProductMenu().isItemChecked(product), on);
        // The dispatcher's panel has no line for the Cb hazards (3) and the Cb nowcast (11).
        const bool onPanel = product != 3 && product != 11;
        EXPECT_EQ(windows().getDispatcherWeatherWindow().isProductChecked(product), on && onPanel);
        // Starts with the wrong value, so a lookup that leaves the variable untouched fails the
        // comparison that follows.
        bool stored = !on;
        EXPECT_TRUE(appState().getBool(key + "_Visible", stored, "Display"));
        EXPECT_EQ(stored, on);
    }
}

// The numbers are those just below and just above each table, plus the gaps 12 and 23 in the push
// buttons. Accepted are 0 to 24 without the gaps, 0 to 9 for check buttons and 0 to 11 for
// products.
TEST_F(GuiManagerBaseButtonsTest, IdentifiersOutsideTheTablesThrowAndChangeNothing) {
    ButtonsController& controller = start();

    for (const int identifier : {-1, 12, 23, 25}) {
        EXPECT_THROW(controller.ButtonPressed(identifier), LoggedException) << identifier;
        EXPECT_TRUE(log.contains("Bad ButtonPressed identifier " + std::to_string(identifier)));
    }
    for (const int identifier : {-1, 10}) {
        EXPECT_THROW(controller.CheckButtonPressed(identifier, true), LoggedException) << identifier;
        EXPECT_TRUE(log.contains("Bad CheckButtonPressed identifier " + std::to_string(identifier)));
    }
    for (const int identifier : {-1, 12}) {
        EXPECT_THROW(controller.ButtonStateChanged(identifier, true), LoggedException) << identifier;
        EXPECT_TRUE(log.contains("Bad ButtonStateChanged identifier " + std::to_string(identifier)));
    }
    // Checked after all the throws together: none of them may have called the platform or selected
    // the centring button, whose identifier 9 is next to the refused 10.
    EXPECT_TRUE(controller.calls.empty()) << testing::PrintToString(controller.calls);
    EXPECT_FALSE(windows().getMapCenterButton().isSelected());
}

// Runs a refused sign-in, an accepted one and a sign-out on one controller, then looks for the
// password in the log and in the files left behind.
TEST_F(GuiManagerBaseButtonsTest, SigningInThroughTheDialogClearsThePasswordFieldAndKeepsNoPassword) {
    const std::string secret = "Dialog-Typed-Secret-9";
    // The account must exist before the controller starts. The class's minimum iteration count
    // keeps the derivation short.
    ASSERT_TRUE(AccountCredential::derive("crew42", secret, AccountCredential::kMinIterations)
                    ->writeFile((folder / "account.json").string()));
    ButtonsController& controller = start();
    Gui::CredentialDialog& dialog = windows().getCredentialDialog();

    // This call marks that an answer has come, whether the sign-in was refused or accepted, so it
    // can be waited for in both cases.
    const std::string answered = "HideNotification(Credentials verification|Request sent)";

    // Fills in both fields each time, because the password field is empty again after every
    // attempt.
    const auto signIn = [&dialog](const std::string& password) {
        dialog.getUserIdField().setText("crew42");
        dialog.getPasswordField().setText(password);
        dialog.signIn();
    };
    // The wrong password contains the right one, so the searches for the secret further down cover
    // the refused attempt too.
    signIn("not-" + secret);
    // No frame has run since signIn(), so the field must be emptied when the request is sent and
    // not when the answer arrives.
    EXPECT_EQ(dialog.getCredentials().password, "");
    EXPECT_EQ(dialog.getCredentials().userId, "crew42");
    // Only after the answer does the absence of a sign-in mean anything; checked earlier, it would
    // hold just because nothing had happened yet.
    ASSERT_TRUE(runFramesWhileWaiting([&] { return controller.called(answered); }));
    EXPECT_FALSE(controller.called("SetUserInfo(true)"));

    // Drops the first attempt's answer, which would otherwise satisfy the check for the second.
    controller.calls.clear();
    signIn(secret);
    EXPECT_EQ(dialog.getCredentials().password, "");
    // A field that reads as empty may still hold old characters in its edit buffer, so the buffer
    // itself is searched for the first three.
    EXPECT_EQ(dialog.getPasswordField().getField().bufferForTest().find(secret.substr(0, 3)), std::string::npos);
    ASSERT_TRUE(runFramesWhileWaiting([&] { return controller.called("SetUserInfo(true)"); }))
        << testing::PrintToString(controller.calls);
    EXPECT_EQ(controller.getUserData()->getUserId(), "crew42");
    EXPECT_TRUE(controller.called(answered));
    // The first eight characters are searched for as well, to catch a line that holds a shortened
    // password.
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(secret.substr(0, 8)), std::string::npos) << line.text;
    }
    // What the signed-in state gates reads it from the main view and the top menu.
    EXPECT_TRUE(view->isSignedIn());
    EXPECT_EQ(view->getSignInMode(), ZavaViewMain::kSignedIn);
    EXPECT_EQ(view->getUserTexts()[0], "crew42");
    EXPECT_NE(kivtest::findMenuItem(windows().getTopMenu(), "Sign Out"), nullptr);

    // Pressed while a user is signed in, 24 signs out: the user id goes from the user data and the
    // view, and the menu offers "Sign In" again.
    controller.ButtonPressed(24);
    EXPECT_TRUE(controller.called("SetUserInfo(false)"));
    EXPECT_EQ(controller.getUserData()->getUserId(), "");
    EXPECT_TRUE(dialog.getUserIdField().getField().isInputValid());
    EXPECT_FALSE(view->isSignedIn());
    EXPECT_EQ(view->getSignInMode(), ZavaViewMain::kSignedOut);
    EXPECT_EQ(view->getUserTexts()[0], "");
    EXPECT_NE(kivtest::findMenuItem(windows().getTopMenu(), "Sign In"), nullptr);

    // Let go before the search, so that the configuration manager cannot write anything after the
    // files have been read.
    releaseAppConfigManager();
    // The walk includes account.json, so the stored credential must not contain the typed password
    // either.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(kivtest::readFile(entry.path()).find(secret), std::string::npos) << entry.path();
        }
    }
    EXPECT_EQ(log.all().find(secret), std::string::npos);
}

// Saving and signing in are separate outcomes: the session is accepted, and only its survival of a
// restart is lost.
TEST_F(GuiManagerBaseButtonsTest, ASignInThatCannotBeSavedIsAcceptedAndTheUserIsToldItWillNotBeKept) {
    const std::string secret = "Dialog-Typed-Secret-9";
    ASSERT_TRUE(AccountCredential::derive("crew42", secret, AccountCredential::kMinIterations)
                    ->writeFile((folder / "account.json").string()));
    std::filesystem::create_directory(folder / "UserData.json");  // nothing can be written in its place
    ButtonsController& controller = start();
    Gui::CredentialDialog& dialog = windows().getCredentialDialog();
    dialog.getUserIdField().setText("crew42");
    dialog.getPasswordField().setText(secret);
    dialog.signIn();
    const std::string told =
        "ShowNotification(Sign-in not saved|UserData.json cannot be written: after a restart, sign in again)";
    ASSERT_TRUE(runFramesWhileWaiting([&] { return controller.called(told); }))
        << testing::PrintToString(controller.calls);
    // No further frame runs after the notification was seen, so the user must have been signed in
    // by the time it is raised.
    EXPECT_TRUE(controller.called("SetUserInfo(true)"));
    EXPECT_TRUE(view->isSignedIn());
    // The log gives the full path, while the notification names only the file.
    EXPECT_TRUE(log.contains("Cannot save '" + (folder / "UserData.json").string() + "'"));
}

/// The developer console's log writer, as the program sets it up but taking and keeping every line of the
/// shipped modules, registered with the logger for its lifetime.
class OnScreenLog {
public:
    // The shipped levels file serves only as a list of module names; its own levels are replaced.
    // If it does not parse to an object, no module is set.
    OnScreenLog() {
        rapidjson::Document shipped;
        shipped.Parse(kivtest::readFile(kivtest::sourceDir() + "/configurations/LoggerLevels.json").c_str());
        zuz::ServiceProperties levels;
        if (shipped.IsObject()) {
            for (const auto& module : shipped.GetObject()) {
                levels.emplace(module.name.GetString(), zuz::Any("VER3"));
            }
        }
        zuz::ServiceProperties properties;
        properties.emplace("Format", zuz::Any("%MSG"));
        properties.emplace("VerbosityLevels", zuz::Any(levels));
        // Every line kept: the frames of a sign-in log more than the console's usual 1000.
        properties.emplace("clearingThreshold", zuz::Any(std::numeric_limits<std::int32_t>::max()));
        // Set up before it is registered, so no line reaches the writer while it still has its
        // default settings.
        mWriter.modified(properties);
        zuz::Logger::getInstance().addWriter(&mWriter);
    }
    // The logger keeps the address of the member, and a destructor's body runs before members are
    // destroyed, so the writer is gone from the logger in time.
    ~OnScreenLog() { zuz::Logger::getInstance().removeWriter(&mWriter); }
    // A copy would hold a writer at another address that was never registered with the logger.
    OnScreenLog(const OnScreenLog&) = delete;
    OnScreenLog& operator=(const OnScreenLog&) = delete;

    /// Every line the console would show, one after another.
    std::string taken() {
        std::string text;
        // The line end between messages keeps a search from matching the end of one line joined to
        // the start of the next.
        mWriter.takeMessages([&text](const std::string& line) { text += line + "\n"; });
        return text;
    }

private:
    Gui::LoggerGraphicsWriter mWriter;
};

TEST_F(GuiManagerBaseButtonsTest, NeitherTheLogNorTheOnScreenLogHoldsAnyPartOfThePasswordsOfASignIn) {
    // Mixed characters that form no words, so a piece found in a log can hardly be there by
    // chance.
    const std::string right = "Qz7vXw2pKj9mRt";
    const std::string wrong = "Hb3nYc8uLf5sGd";
    ASSERT_TRUE(AccountCredential::derive("crew42", right, AccountCredential::kMinIterations)
                    ->writeFile((folder / "account.json").string()));
    // Registered before start(), so it also hears what the controller logs while starting up.
    OnScreenLog onScreen;
    ButtonsController& controller = start();
    Gui::CredentialDialog& dialog = windows().getCredentialDialog();
    const auto signIn = [&dialog](const std::string& password) {
        dialog.getUserIdField().setText("crew42");
        dialog.getPasswordField().setText(password);
        dialog.signIn();
    };
    signIn(wrong);
    // The second attempt waits for the first answer, so both passwords go through the complete
    // path.
    ASSERT_TRUE(runFramesWhileWaiting([&] { return log.contains("Sign-in refused"); }));
    signIn(right);
    ASSERT_TRUE(runFramesWhileWaiting([&] { return controller.called("SetUserInfo(true)"); }));

    const std::string shown = onScreen.taken();
    // The console saw the sign-in's own lines, so it was listening to the modules that handle the password.
    EXPECT_NE(shown.find("Sign-in refused"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Sign-in accepted"), std::string::npos) << shown;
    // Slides a window of five characters along each password: 14 characters give the starts 0 to
    // 9, so ten pieces each, and every piece is looked for in both logs.
    for (const std::string& password : {right, wrong}) {
        // Written as a sum because size() is unsigned: size() - 5 would wrap round to a huge
        // number for a shorter password.
        for (std::size_t at = 0; at + 5 <= password.size(); ++at) {
            const std::string piece = password.substr(at, 5);
            EXPECT_EQ(shown.find(piece), std::string::npos) << piece;
            EXPECT_EQ(log.all().find(piece), std::string::npos) << piece;
        }
    }
}

}  // namespace
