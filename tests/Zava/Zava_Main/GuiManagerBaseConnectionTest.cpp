/*
 * Checks how GuiManagerBase moves between its data links: which transport it asks for, what it
 * tells the crew and what becomes of the download settings. FakeConnectionServices is installed
 * for the whole program through replaceConnectionServices and answers each switch as the test has
 * set it up, while ConnectionController records the pop-ups. Events enter through the fixture's
 * hub or the debug console, each followed by one update() that takes them, whereas button presses
 * are checked directly. The fake has to be in place before the controller starts and may be
 * removed only after the controller is destroyed.
 */
#include "Zava/Zava_Main/GuiManagerBase.h"

#include "Zava/Graphics/GUI/Components/ButtonDialog.h"
#include "Zava/Zava_Main/ConnectionNotification.h"
#include "Zava/Zava_Main/ConnectionServices.h"
#include "Zava/Zava_Main/interfaces/NotificationData.h"
#include "screens/map/NotificationWindowManager.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/dialogs/AidSelectionWindow.h"
#include "screens/startup/ConnectionWindow.h"
#include "framework/console/DebugConsole.h"
#include "framework/platform/ConfigurationError.h"
#include "screens/debug/DebugWindow.h"
#include "screens/uplink/SettingsDialog.h"
#include "tests/Zava/Zava_Main/support/ControllerFixture.h"
#include "tests/services/support/FakeEfbClient.h"
#include "tests/weather/download/MemoryConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

/// The services' side of the link: the transport in use, the switches asked for and their answers.
class FakeConnectionServices final : public IConnectionServices {
public:
    bool isAcarsFeatureEnabled() override { return acarsFeature; }
    int getComAdapterType() override { return adapterType; }
    // The request is recorded before anything is decided, so refused switches show up in
    // `switches` too. Then come the ways to fail in order: type 2 throws a standard exception, a
    // damaged file a ConfigurationError, another fault a BaseException, and a plain failure
    // returns false. The adapter type changes only when none of them applies.
    bool setComAdapterType(int type) override {
        switches.push_back(type);
        if (type == 2) {
            throw std::runtime_error("Can not use AdapterType::AirbusClass2 in this build.");
        }
        if (damagedFile != nullptr) {
            throw zuz::ConfigurationError("f.cpp", 1, damagedFile,
                                          std::string("Config ") + damagedFile + " cannot be read\n");
        }
        if (otherFault) {
            throw zuz::BaseException("f.cpp", 1, "Cannot open: fname=\"x\"\n");
        }
        if (!switchSucceeds) {
            return false;
        }
        adapterType = type;
        return true;
    }
    bool isAcarsAdapter() override { return adapterType == 1; }
    // Leaves `value` untouched when the key is missing, so the caller has to go by the return
    // value.
    bool findStartupValue(const std::string& key, std::string& value) override {
        const auto found = startupTable.find(key);
        if (found == startupTable.end()) {
            return false;
        }
        value = found->second;
        return true;
    }

    // Off by default, so a test in which the device is to cause a switch turns it on before
    // start().
    bool acarsFeature = false;
    bool switchSucceeds = true;
    /// The property file the services find damaged at the switch; none when null.
    const char* damagedFile = nullptr;
    bool otherFault = false;
    // Here 0 is broadband, 1 ACARS and 2 the aircraft link. An unchanged value after a request
    // shows that the old transport was kept.
    int adapterType = 0;
    // Every type asked for, in order, whether or not the switch worked.
    std::vector<int> switches;
    std::map<std::string, std::string> startupTable;
};

// Comparable as a value, so a test can check the complete list of pop-ups, including their order
// and that there are no extra ones.
struct PopUp {
    std::string title;
    std::string text;
    std::string icon;
    bool operator==(const PopUp&) const = default;
};

// Lets a failed comparison print the pop-ups as readable text.
std::ostream& operator<<(std::ostream& out, const PopUp& popUp) {
    return out << "{" << popUp.title << " | " << popUp.text << " | " << popUp.icon << "}";
}

/// The controller with the pop-ups it raises recorded.
class ConnectionController final : public GuiManagerBase {
public:
    ConnectionController(Environment environment, DisplayDevice* display) : GuiManagerBase(std::move(environment)) {
        displayDevice = display;
    }

    void SystemMessage(const std::string&, const std::string&) override {}
    bool OpenURL(const std::string&) override { return true; }
    void OpenDPF(const std::string&) override {}
    void SendIssueReport(const std::string&, const std::string&, const std::string&, const std::string&) override {}
    void ShowManual() override {}
    void SetUserInfo(bool) override {}
    void ShowStatusMessage(bool, const std::string&) override {}
    void ShowRouteText(bool) override {}
    void LoadInitialPosition() override {}
    // Results of a switch arrive here as three texts, while the broker connection's states come
    // through ShowNotification as data. They are recorded apart so that each test can check its
    // own kind.
    void ShowNotificationText(const std::string& title, const std::string& text, const std::string& icon) override {
        popUps.push_back({title, text, icon});
    }
    void ShowNotification(const Gui::NotificationData& notification) override { shown.push_back(notification); }
    // Title and text are joined without a separator, and the test of the connection states builds
    // its expected entries in the same way.
    void HideNotification(const std::string& title, const std::string& text) override {
        hidden.push_back(title + text);
    }

    std::vector<PopUp> popUps;
    std::vector<Gui::NotificationData> shown;
    std::vector<std::string> hidden;
};

// Pop-up expected once for each completed switch to ACARS; its counterpart below belongs to the
// return to broadband.
const PopUp kAidConnected{"AID connected", "Connection set to ACARS\nAll pending uplink requests were terminated",
                          "Misc/Checkmark.png"};
const PopUp kAidDisconnected{"AID disconnected",
                             "Connection set to Broadband\nAll pending uplink requests were terminated",
                             "Misc/AlertCircle.png"};
// Expected when the services throw for type 2.
const PopUp kAircraftComRefused{"Error", "Switch to A/C COM unsuccessful", "Misc/AlertCircle.png"};

class GuiManagerBaseConnectionTest : public kivtest::ControllerFixture {
protected:
    // Installed before any test calls start(), because the controller may ask for a switch while
    // it is still starting up.
    void SetUp() override {
        ControllerFixture::SetUp();
        replaceConnectionServices(&link);
    }

    // The controller uses the fake as long as it lives, so it goes first. The global pointer is
    // reset next, since `link` ends with the fixture.
    void TearDown() override {
        made.reset();
        replaceConnectionServices(nullptr);
        ControllerFixture::TearDown();
    }

    /// The controller as the application object starts it, on its first frame.
    ConnectionController& start() {
        GuiManagerBase::Environment env = environment();
        env.efbClient = [this] { return &efbClient; };
        made = std::make_unique<ConnectionController>(std::move(env), &screen);
        made->setWxDataManager(&services.weather);
        made->setFlightPlanStorage(&services.storage);
        made->setFlightPlanManager(&services.fplManager);
        made->setPbManager(&services.briefings);
        made->InitWindow(&services.airac, view.get());
        // Set between the two initialisation calls, so the download settings already use the
        // in-memory configuration when the services are set up.
        made->getWxDownloadSettings()->setConfigManager(&config);
        made->InitMapAndServices(&services.airac);
        made->draw();
        // Nothing is cleared after this first frame. Pop-ups and switches from start-up stay
        // recorded, and the test of the startup table depends on that.
        made->update(0.1);
        return *made;
    }

    /// A notification from the device layer, then the frame that takes it.
    void deviceEvent(const std::string& name, const std::string& text = "") {
        hub.notify(name, text);
        made->update(0.1);
    }

    void console(const std::string& argument) {
        // The command itself must be recognised even when its argument means nothing, as with
        // "AIDS". A failed ASSERT leaves only this helper, not the calling test.
        ASSERT_TRUE(made->getWindowManager()->getDebugWindow().getConsole().execute("simulate-connection " + argument));
        made->update(0.1);
    }

    // A reference to the live settings: writing through it is how the tests choose a connection.
    // It needs a started controller and must not be kept beyond it.
    WxDownloadValues& values() { return made->getWxDownloadSettings()->currentSettings(); }

    // Switches on one of everything that a change to ACARS is expected to clear. The coverage gets
    // its full size first so that a tile can be set by index.
    void selectSomething() {
        values().products = {{0, -60, true}};
        values().coverage.assign(WxDownloadSettings::coverageTileCount, false);
        values().coverage[40] = true;
        values().autoUpdate = true;
        values().force = true;
    }

    // Counts by name alone; the text sent along is not looked at.
    long posted(const std::string& name) { return std::count(hub.posted.begin(), hub.posted.end(), name); }

    /// The broker connection's state as the transport announces it, then the frame that takes it.
    void connectionEvent(const std::string& text) {
        hub.notify("Connection", text);
        made->update(0.1);
    }

    // Declared before `made`, so the order of member destruction also lets it outlive the
    // controller.
    FakeConnectionServices link;
    kivtest::FakeEfbClient efbClient;
    wxdltest::MemoryConfig config;
    std::unique_ptr<ConnectionController> made;
};

// Three events cover a reconnect as well. Since the fake records a request before it decides, an
// empty list shows that no switch was even tried.
TEST_F(GuiManagerBaseConnectionTest, WithoutTheAcarsFeatureTheLinkStaysBroadbandWhateverTheDeviceDoes) {
    ConnectionController& controller = start();

    deviceEvent("UTAS: device connected");
    deviceEvent("UTAS: device disconnected");
    deviceEvent("UTAS: device connected");

    EXPECT_TRUE(link.switches.empty());
    EXPECT_EQ(link.adapterType, 0);
    EXPECT_TRUE(controller.popUps.empty());
}

TEST_F(GuiManagerBaseConnectionTest, AConnectedDeviceSwitchesToAcarsAndClearsTheDownloadSelection) {
    link.acarsFeature = true;
    ConnectionController& controller = start();
    // Made before the event: without a selection the checks for cleared values below would hold
    // anyway.
    selectSomething();

    deviceEvent("UTAS: device connected");

    EXPECT_EQ(link.switches, std::vector<int>{1});
    EXPECT_EQ(controller.popUps, std::vector<PopUp>{kAidConnected});
    const Gui::ConnectionWindow& badge = controller.getWindowManager()->getConnectionWindow();
    EXPECT_TRUE(badge.isVisible());
    EXPECT_EQ(badge.getText(), "AID");
    EXPECT_EQ(values().connectionType, "ACARS");
    EXPECT_FALSE(values().autoUpdate);
    EXPECT_FALSE(values().force);
    // No tile and no product may remain chosen, whichever ones were set before.
    EXPECT_TRUE(std::none_of(values().coverage.begin(), values().coverage.end(), [](bool on) { return on; }));
    EXPECT_TRUE(std::none_of(values().products.begin(), values().products.end(),
                             [](const WxProductChoice& choice) { return choice.enabled; }));
    EXPECT_FALSE(controller.getWindowManager()->getNewAiracDialog().isVisible());
    EXPECT_FALSE(controller.getWindowManager()->getSettingsDialog().getOfferedConnectionTypes().empty());
    EXPECT_FALSE(controller.isLargeDownloadOverAcars());
}

TEST_F(GuiManagerBaseConnectionTest, ADisconnectedDeviceReturnsToBroadbandAndHidesTheBadge) {
    link.acarsFeature = true;
    ConnectionController& controller = start();
    deviceEvent("UTAS: device connected");

    deviceEvent("UTAS: device disconnected");

    // One switch for each event, 1 for the connected device and then 0 for the way back to
    // broadband.
    EXPECT_EQ(link.switches, (std::vector<int>{1, 0}));
    EXPECT_EQ(controller.popUps, (std::vector<PopUp>{kAidConnected, kAidDisconnected}));
    EXPECT_FALSE(controller.getWindowManager()->getConnectionWindow().isVisible());
    EXPECT_EQ(values().connectionType, "Broadband");
    // The device is gone already: nothing to let go of.
    EXPECT_EQ(posted("UTAS: device selected"), 0);
}

// The second event finds ACARS already in use, so there must be neither another request nor
// another pop-up.
TEST_F(GuiManagerBaseConnectionTest, TheSameTypeTwiceRaisesNoSecondPopUp) {
    link.acarsFeature = true;
    ConnectionController& controller = start();

    deviceEvent("UTAS: device connected");
    deviceEvent("UTAS: device connected");

    EXPECT_EQ(link.switches, std::vector<int>{1});
    EXPECT_EQ(controller.popUps, std::vector<PopUp>{kAidConnected});
}

// Here the crew leaves ACARS while the device is still there, so the controller has to post "UTAS:
// device selected" once. When the device disconnects by itself, that post must not happen.
TEST_F(GuiManagerBaseConnectionTest, ConfirmingBroadbandWhileADeviceIsConnectedLetsTheDeviceGo) {
    link.acarsFeature = true;
    ConnectionController& controller = start();
    deviceEvent("UTAS: device connected");
    values().connectionType = "Broadband";

    // Button 0 confirms the settings, and only then is the connection chosen above turned into a
    // switch.
    controller.ButtonPressed(0);

    EXPECT_EQ(link.switches, (std::vector<int>{1, 0}));
    EXPECT_EQ(controller.popUps, (std::vector<PopUp>{kAidConnected, kAidDisconnected}));
    EXPECT_EQ(posted("UTAS: device selected"), 1);
}

// The text must match exactly to count as connected: "1" gives A/C COM, while " 1" with a leading
// space gives Broadband. The ACARS feature is off here, so this event does not depend on it.
TEST_F(GuiManagerBaseConnectionTest, ALinkEventNamesTheConnectionInTheSettings) {
    struct Case {
        const char* eventText;
        const char* connectionName;
    };
    for (const Case& item : {Case{"1", "A/C COM"}, Case{"0", "Broadband"}, Case{"", "Broadband"},
                             Case{" 1", "Broadband"}}) {
        ConnectionController& controller = start();
        // Neither outcome uses this name, so a setting that was not updated is noticed in every
        // row.
        values().connectionType = "ACARS";

        deviceEvent("airbusClass2Connection", item.eventText);

        EXPECT_EQ(values().connectionType, item.connectionName) << item.eventText;
        // The event only names the connection in the settings; it neither confirms a switch nor
        // raises a pop-up.
        EXPECT_TRUE(controller.popUps.empty()) << item.eventText;
        EXPECT_TRUE(log.contains(std::string("GuiManagerBase received AirbusClass2 connection event ") +
                                 item.eventText));
        // Destroyed before the next round, because start() would otherwise build a second
        // controller while the first is still alive.
        made.reset();
    }
}

TEST_F(GuiManagerBaseConnectionTest, TheConnectedEventValueComesFromTheApplicationState) {
    // With 7 stored as the connected value, the text "7" means A/C COM and the usual "1" falls
    // back to Broadband.
    getAppConfigManager()->setString("ConnectedEventValue", "7", "AirbusClass2");
    for (const auto& [eventText, connectionName] : {std::pair{"7", "A/C COM"}, std::pair{"1", "Broadband"}}) {
        start();
        values().connectionType = "ACARS";

        deviceEvent("airbusClass2Connection", eventText);

        EXPECT_EQ(values().connectionType, connectionName) << eventText;
        made.reset();
    }
}

// The event names A/C COM, the confirmation asks for type 2, and the fake throws. The exception
// must end in a pop-up and a log line, and the download must still start on the old link.
TEST_F(GuiManagerBaseConnectionTest, TheAircraftLinkIsRefusedOnConfirmAndTheDownloadGoesOn) {
    ConnectionController& controller = start();
    deviceEvent("airbusClass2Connection", "1");
    selectSomething();

    controller.ButtonPressed(0);

    // The request was recorded before the throw, which is why 2 is listed although the adapter
    // type is still 0.
    EXPECT_EQ(link.switches, std::vector<int>{2});
    EXPECT_EQ(link.adapterType, 0);
    EXPECT_EQ(controller.popUps, std::vector<PopUp>{kAircraftComRefused});
    EXPECT_TRUE(log.contains("Communication manager was not switched"));
    EXPECT_EQ(services.downloader.downloads, std::vector<bool>{false});
}

TEST_F(GuiManagerBaseConnectionTest, TheStartupTableAsksForTheAircraftLinkOnlyWithTheExactValueOne) {
    struct Case {
        const char* value;
        std::vector<int> switches;
    };
    // "11" starts with the right digit but is not the right value, so it must not ask for a
    // switch.
    for (const Case& item : {Case{"1", {2}}, Case{"0", {}}, Case{"yes", {}}, Case{"11", {}}}) {
        link.acarsFeature = true;
        // The fake lives through all rounds, so requests from the round before have to be removed.
        link.switches.clear();
        link.startupTable["airbusClass2Connection"] = item.value;
        ConnectionController& controller = start();

        EXPECT_EQ(link.switches, item.switches) << item.value;
        EXPECT_EQ(link.adapterType, 0) << item.value;
        // The request for type 2 is refused with one pop-up, so the "1" row expects one and the
        // others none.
        EXPECT_EQ(controller.popUps.size(), item.switches.size()) << item.value;
        made.reset();
    }
}

// The services report failure by returning false here, without an exception. The pop-up names the
// target link but no file.
TEST_F(GuiManagerBaseConnectionTest, AFailedSwitchKeepsTheTransportAndSaysSo) {
    link.acarsFeature = true;
    link.switchSucceeds = false;
    ConnectionController& controller = start();
    selectSomething();

    deviceEvent("UTAS: device connected");

    EXPECT_EQ(link.adapterType, 0);
    EXPECT_EQ(controller.popUps,
              (std::vector<PopUp>{{"Error", "Switch to ACARS unsuccessful", "Misc/AlertCircle.png"}}));
    EXPECT_EQ(controller.getWindowManager()->getConnectionWindow().getText(), "Unknown");
    // Still broadband: the selection stays.
    EXPECT_TRUE(values().autoUpdate);
}

// Confirming ACARS without a device only leads to the device selection window. The download waits
// until a device connects.
TEST_F(GuiManagerBaseConnectionTest, AcarsChosenWithoutADeviceDownloadsNothingOnceTheDeviceConnects) {
    link.acarsFeature = true;
    ConnectionController& controller = start();
    selectSomething();
    values().connectionType = "ACARS";

    controller.ButtonPressed(0);
    Gui::AidSelectionWindow& devices = controller.getWindowManager()->getAidSelectionWindow();
    // Another modal window may be in front, so a queued window counts as well as a visible one.
    EXPECT_TRUE(devices.isVisible() || controller.getWindowManager()->isModalQueued(&devices));
    deviceEvent("UTAS: device connected");

    EXPECT_TRUE(link.isAcarsAdapter());
    EXPECT_TRUE(log.contains("DOWNLOAD initiated"));
    // The log line alone would suggest a download, so the downloader's own list is checked. Its
    // staying empty fits the rule that a switch to ACARS clears the selection.
    EXPECT_TRUE(services.downloader.downloads.empty());
}

TEST_F(GuiManagerBaseConnectionTest, TheConsoleTogglesTheDeviceAndOnlyTheExactWordsCount) {
    link.acarsFeature = true;
    ConnectionController& controller = start();

    // Both arguments begin with the right word but are not equal to it, so neither may cause a
    // switch.
    console("AIDS");
    console("AID X");
    EXPECT_TRUE(link.switches.empty());

    // The same command toggles: the first call connects the simulated device, the second
    // disconnects it, and the flag follows.
    console("AID");
    EXPECT_TRUE(controller.isSecondStateFlagSet());
    EXPECT_TRUE(link.isAcarsAdapter());

    console("AID");
    EXPECT_FALSE(controller.isSecondStateFlagSet());
    EXPECT_EQ(link.adapterType, 0);
    EXPECT_EQ(controller.popUps, (std::vector<PopUp>{kAidConnected, kAidDisconnected}));
}

// The simulated event is the opposite of the present state: on broadband the command sends 1, on
// the aircraft link it sends 0.
TEST_F(GuiManagerBaseConnectionTest, TheConsoleSimulatesTheAircraftLinkEventFromTheTransportInUse) {
    ConnectionController& controller = start();
    values().connectionType = "Broadband";

    console("CLASS2");
    EXPECT_TRUE(log.contains("GuiManagerBase received AirbusClass2 connection event 1"));
    EXPECT_EQ(values().connectionType, "A/C COM");

    // Set directly, because the fake refuses every request for type 2 and the state could not be
    // reached by a switch.
    link.adapterType = 2;
    console("CLASS2");
    EXPECT_TRUE(log.contains("GuiManagerBase received AirbusClass2 connection event 0"));
    EXPECT_EQ(values().connectionType, "Broadband");
    // Both simulated events must go out through the hub, the way a real one arrives.
    EXPECT_EQ(posted("airbusClass2Connection"), 2);
    (void)controller;
}

TEST_F(GuiManagerBaseConnectionTest, AConnectionPopUpStaysAndClosesTheOtherConnectionStates) {
    ConnectionController& controller = start();
    // A copy of the table, from which the expected lists are built. The two checks that follow
    // make sure that state 4 has a row and state 3 has none, as the cases below need.
    const auto table = controller.getWindowManager()->getNotificationWindowManager().getConnectionTable();
    ASSERT_TRUE(table.count(4) == 1);
    ASSERT_TRUE(table.count(3) == 0);
    // Starts from a working connection, so that the states below arrive as a change.
    connectionEvent("ESTABLISHED");

    // "LOST" is state 4, which has a row; "REFUSED" is state 3, which has none.
    for (const auto& [text, state] : {std::pair{"LOST", 4}, std::pair{"REFUSED", 3}}) {
        controller.shown.clear();
        controller.hidden.clear();

        connectionEvent(text);

        std::vector<std::string> others;
        // Expects every row but the one of the present state to be closed, in table order. For
        // state 3, which has no row, that means all of them.
        for (const auto& [id, row] : table) {
            if (id != state) {
                others.push_back(row.title + row.text);
            }
        }
        EXPECT_EQ(controller.hidden, others) << text;
        if (state == 4) {
            ASSERT_EQ(controller.shown.size(), 1U);
            Gui::NotificationData expected = table.at(4);
            // The row is shown as it stands except for the hide time, which is made negative so
            // that the pop-up stays.
            expected.autoHideSeconds = -1.0;
            EXPECT_EQ(controller.shown.front(), expected);
        } else {
            // An empty pop-up that never hides would tell the crew nothing.
            EXPECT_TRUE(controller.shown.empty());
        }
    }
}

TEST_F(GuiManagerBaseConnectionTest, TheBadgeIsHiddenUntilAnAircraftLinkIsInUse) {
    ConnectionController& controller = start();

    const Gui::ConnectionWindow& badge = controller.getWindowManager()->getConnectionWindow();
    EXPECT_FALSE(badge.isVisible()) << "broadband names no aircraft link";
    EXPECT_EQ(badge.getText(), "Unknown");
}

// start() is not called, so there is no window manager; the function must then write a log line
// and return.
TEST_F(GuiManagerBaseConnectionTest, AConnectionPopUpWithoutWindowsIsOnlyLogged) {
    showConnectionNotification(4);

    EXPECT_TRUE(log.contains("showConnectionNotification: No notification because ZavaWindowManager is nullptr"));
}

// Each row brings the controller into its starting state with a healthy fake, then arms one fault
// and sends the event that asks for the switch.
TEST_F(GuiManagerBaseConnectionTest, APropertyFileThatCannotBeUsedAtTheSwitchKeepsTheLinkAndTellsTheCrew) {
    const struct {
        const char* what;
        const char* damagedFile;
        const char* device;
        // With 1 the round first goes to ACARS, because a return to broadband can only fail from
        // there.
        int typeBefore;
        PopUp told;
    } cases[] = {
        {"ACARS file", "zuz__com__AcarsComAdapter.json", "UTAS: device connected", 0,
         {"Error", "Switch to ACARS unsuccessful\nThe configuration in zuz__com__AcarsComAdapter.json is damaged.",
          "Misc/AlertCircle.png"}},
        {"AMQP file", "zuz__com__AmqpComAdapter.json", "UTAS: device disconnected", 1,
         {"Error", "Switch to Broadband unsuccessful\nThe configuration in zuz__com__AmqpComAdapter.json is damaged.",
          "Misc/AlertCircle.png"}},
        {"other fault", nullptr, "UTAS: device connected", 0,
         {"Error", "Switch to ACARS unsuccessful", "Misc/AlertCircle.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The old controller goes before the fake is set back, so it cannot react to the changed
        // values.
        made.reset();
        link.acarsFeature = true;
        link.adapterType = 0;
        link.damagedFile = nullptr;
        link.otherFault = false;
        ConnectionController& controller = start();
        if (c.typeBefore == 1) {
            deviceEvent("UTAS: device connected");
        }
        ASSERT_EQ(link.adapterType, c.typeBefore);
        // Removes the traces of the preparation, so the counts below belong to the failed switch
        // alone.
        link.switches.clear();
        controller.popUps.clear();
        const bool badgeBefore = controller.getWindowManager()->getConnectionWindow().isVisible();
        // Armed only now; set any earlier, it would also make the preparing switch to ACARS fail.
        link.damagedFile = c.damagedFile;
        // A row without a file name stands for the other kind of fault, whose pop-up must not
        // mention a configuration file.
        link.otherFault = c.damagedFile == nullptr;

        deviceEvent(c.device);

        // One request means that the failed switch was tried and not repeated.
        EXPECT_EQ(link.switches.size(), 1u);
        EXPECT_EQ(link.adapterType, c.typeBefore);
        EXPECT_EQ(controller.popUps, std::vector<PopUp>{c.told});
        // The badge has to go on showing the link that is really in use: visible if ACARS was
        // kept, hidden if broadband was.
        EXPECT_EQ(controller.getWindowManager()->getConnectionWindow().isVisible(), badgeBefore);
        // The frames go on.
        made->update(0.1);
    }
}

}  // namespace
