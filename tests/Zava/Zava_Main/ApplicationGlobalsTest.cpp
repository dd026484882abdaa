/*
 * Checks the free functions through which the program reaches its services: customization values,
 * application mode, managers, notifications and the saved flight identity. Without services they
 * must answer neutrally, and several must log why. With services, the tests install customization
 * documents and follow the dispatch mode from the document into the toolkit's mode, which is kept
 * apart from the services and must be reset separately. The last tests pass a flight through an
 * XML state file.
 */
#include "Zava/Zava_Main/ApplicationGlobals.h"

#include "Zava/Zava_Main/ApplicationModeSync.h"

#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "framework/config/ZavaXMLConfigManager.h"
#include "framework/notifications/NotificationManager.h"
#include "messaging/payloads/FlightRecords.h"
#include "services/customization/CustomizationManager.h"
#include "services/dispatcher/DispatcherManager.h"
#include "tests/Zava/Zava_Main/support/ServicesFixture.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

/// Whether the log holds exactly this line at level and module (a line end after it is allowed).
bool logged(const kivtest::CapturingLogWriter& log, int level, const char* module, const std::string& text) {
    for (const auto& line : log.lines()) {
        // Works on a copy, so the captured line keeps its line end.
        std::string lineText = line.text;
        while (!lineText.empty() && lineText.back() == '\n') lineText.pop_back();
        if (line.level == level && line.module == zuz::moduleId(module) && lineText == text) {
            return true;
        }
    }
    return false;
}

TEST(ApplicationGlobalsWithoutServices, EveryAccessorLogsWhatIsMissingAndAnswersNeutrally) {
    kivtest::CapturingLogWriter log{zuz::LOG_DEBG};
    // An instance left over from another test would make every check below meaningless, so the
    // test stops here.
    ASSERT_EQ(Services::existingInstance(), nullptr);

    EXPECT_EQ(getCustomizationManager(), nullptr);
    EXPECT_FALSE(getCustomizationBool("flightplan.enabled"));
    EXPECT_EQ(getCustomizationString("dispatch.mode"), "");
    EXPECT_FALSE(isPilotMode());
    // Gives applyCustomizationMode() something to replace: without a customization it reads the
    // mode as "" and so clears "master".
    setApplicationModeText("master");
    EXPECT_FALSE(applyCustomizationMode());
    EXPECT_EQ(applicationModeText(), "");
    EXPECT_EQ(getDispatcherManager(), nullptr);
    EXPECT_EQ(getProfilesManager(), nullptr);
    EXPECT_EQ(getNotifications(), nullptr);
    bool called = false;
    // A handle of 0 means that nothing was registered; a successful registration gives another
    // number.
    EXPECT_EQ(registerNotification("RequestFailed", [&called](const std::string&, const std::string&) { called = true; }), 0);
    unregisterNotification("RequestFailed", 5);

    EXPECT_TRUE(logged(log, zuz::LOG_ERROR, "DRAW", "getCustomizationBool(): EfbServices::Instance() is nullptr"));
    EXPECT_TRUE(logged(log, zuz::LOG_ERROR, "CORE", "EfbServices instance not initialized"));
    EXPECT_TRUE(logged(log, zuz::LOG_ERROR, "CORE", "getNotifications(): EfbServices::Instance() is nullptr"));
    EXPECT_TRUE(logged(log, zuz::LOG_ERROR, "CORE", "registerNotification(): unable to register RequestFailed"));
    EXPECT_TRUE(logged(log, zuz::LOG_ERROR, "CORE", "unregisterNotification(): unable to unregister RequestFailed"));
    // The accessors never build the services.
    EXPECT_EQ(Services::existingInstance(), nullptr);
    EXPECT_FALSE(called);
}

class ApplicationGlobalsTest : public kivtest::ServicesFixture {
protected:
    // The mode text is global, so a "pilot" left behind would carry over into the next test.
    void TearDown() override { setApplicationModeText(""); }

    /// Installs a customization document as a received one would be.
    void customize(Services& s, const std::string& json) {
        // The document is written to the manager's default file and read back from there. Callers
        // run Init() first. A failed ASSERT leaves only this helper, and the calling test goes on
        // with the failure noted.
        zuz::CustomizationManager& customization = *s.getCustomizationManager();
        ASSERT_TRUE(customization.WriteCustomizationToFile("", "default", "cust", json.c_str()));
        ASSERT_TRUE(customization.ReadCustomizationFromDefaultFile());
    }
};

TEST_F(ApplicationGlobalsTest, AnUninitialisedCustomizationManagerCountsAsNone) {
    // Without Init() the customization manager exists but is not ready, and the accessor hides it
    // as nullptr. The notification and dispatcher managers can already be reached at this stage.
    build();
    EXPECT_EQ(getCustomizationManager(), nullptr);
    EXPECT_FALSE(getCustomizationBool("flightplan.enabled"));
    EXPECT_TRUE(logged(log, zuz::LOG_ERROR, "DRAW", "getCustomizationBool(): customization manager is not initialized"));
    EXPECT_NE(getNotifications(), nullptr);
    EXPECT_NE(getDispatcherManager(), nullptr);
}

TEST_F(ApplicationGlobalsTest, CustomizationFeaturesComeFromTheManager) {
    Services& s = build();
    s.Init(settings(false));
    customize(s, R"({"flightplan":{"enabled":true},"dispatch":{"mode":"pilot"}})");
    EXPECT_EQ(getCustomizationManager(), s.getCustomizationManager());
    EXPECT_TRUE(getCustomizationBool("flightplan.enabled"));
    // An unknown feature answers false or "", so a caller cannot tell it from one that is set to
    // that value.
    EXPECT_FALSE(getCustomizationBool("no.such.feature"));
    EXPECT_EQ(getCustomizationString("dispatch.mode"), "pilot");
    EXPECT_EQ(getCustomizationString("no.such.feature"), "");
}

TEST_F(ApplicationGlobalsTest, TheModeTableAndTheToolkitsModeAgree) {
    struct Case {
        const char* document;
        bool pilot;
        bool dispatcher;
    };
    Services& s = build();
    s.Init(settings(false));
    // Both "dispatcher" and "master" give dispatcher mode. The comparison is exact, so
    // "Dispatcher" gives neither mode, just like "none" or a missing key.
    for (const Case& c : {Case{R"({"dispatch":{"mode":"dispatcher"}})", false, true},
                          Case{R"({"dispatch":{"mode":"master"}})", false, true},
                          Case{R"({"dispatch":{"mode":"pilot"}})", true, false},
                          Case{R"({"dispatch":{"mode":"Dispatcher"}})", false, false},
                          Case{R"({"dispatch":{"mode":"none"}})", false, false},
                          Case{R"({"dispatch":{}})", false, false}}) {
        // The services stay alive through the loop; each document replaces the one before.
        customize(s, c.document);
        EXPECT_EQ(isPilotMode(), c.pilot) << c.document;
        EXPECT_EQ(applyCustomizationMode(), c.dispatcher) << c.document;
        EXPECT_EQ(isDispatcherMode(), c.dispatcher) << c.document;
        // The text is taken over unchanged even when it selects no mode: "Dispatcher" is kept as
        // it is.
        EXPECT_EQ(applicationModeText(), getCustomizationString("dispatch.mode"));
    }
}

TEST_F(ApplicationGlobalsTest, TheToolkitsModeFollowsEveryCustomizationChange) {
    Services& s = build();
    s.Init(settings(false));
    customize(s, R"({"dispatch":{"mode":"master"}})");
    // Constructing the sync applies the current mode at once, which is why the next check holds
    // before any notification. The optional lets the test choose when it is destroyed.
    std::optional<ApplicationModeSync> sync(std::in_place);
    EXPECT_TRUE(isDispatcherMode());
    customize(s, R"({"dispatch":{"mode":"pilot"}})");
    // The test sends the notification itself after installing the document; the sync then reads
    // the mode again and "master" gives way to "pilot".
    s.getNotificationManager()->notify("CustomizationChanged", "");
    EXPECT_FALSE(isDispatcherMode());
    EXPECT_EQ(applicationModeText(), "pilot");
    customize(s, R"({"dispatch":{"mode":"dispatcher"}})");
    s.getNotificationManager()->notify("CustomizationChanged", "");
    EXPECT_TRUE(isDispatcherMode());

    // Once the sync is gone, a notification no longer reaches the mode: the text stays
    // "dispatcher" although the document now says "pilot".
    sync.reset();
    customize(s, R"({"dispatch":{"mode":"pilot"}})");
    s.getNotificationManager()->notify("CustomizationChanged", "");
    EXPECT_EQ(applicationModeText(), "dispatcher");
}

TEST_F(ApplicationGlobalsTest, TheEditionChoosesTheDefaultMode) {
    struct Case {
        const char* edition;
        bool dispatcher;
    };
    for (const Case& c : {Case{"DV", true}, Case{"EFB", false}}) {
        // Written before build() and Init(), so that the services start with this edition. No
        // document is installed, so the mode comes from the edition's default: "DV" gives
        // dispatcher mode, "EFB" neither dispatcher nor pilot.
        writeProperties("zuz__CustomizationManager.json",
                        {{"UpdateInterval", 10800}, {"DefaultCustomization", std::string(c.edition)}});
        Services& s = build();
        s.Init(settings(false));
        EXPECT_EQ(s.isDispatcherEdition(), c.dispatcher) << c.edition;
        EXPECT_EQ(applyCustomizationMode(), c.dispatcher) << c.edition;
        EXPECT_FALSE(isPilotMode()) << c.edition;
        // The next pass needs new services to pick up its own edition. Destroying them does not
        // reset the mode text, hence the call that follows.
        Services::destroyInstance();
        setApplicationModeText("");
    }
}

TEST_F(ApplicationGlobalsTest, NotificationsRegisterAndUnregisterThroughTheServices) {
    build();
    std::vector<std::string> seen;
    // The handle is needed together with the name to unregister.
    const int handle = registerNotification("RequestFailed", [&seen](const std::string& name, const std::string& content) {
        seen.push_back(name + ":" + content);
    });
    EXPECT_NE(handle, 0);
    getNotifications()->notify("RequestFailed", "FlightPlan");
    unregisterNotification("RequestFailed", handle);
    getNotifications()->notify("RequestFailed", "again");
    // The second text, "again", was sent after unregistering and must be absent.
    EXPECT_EQ(seen, (std::vector<std::string>{"RequestFailed:FlightPlan"}));
}

TEST_F(ApplicationGlobalsTest, TheProfilesManagerIsTheDispatcherManagers) {
    Services& s = build();
    s.Init(settings(false));
    // Compares pointers: the accessor returns the dispatcher manager's own object, not a second
    // one.
    EXPECT_EQ(getProfilesManager(), s.getDispatcherManager()->getProfilesManager());
}

TEST(FlightIdentity, SavedIdentityLoadsBackFromTheStateFile) {
    kivtest::TempDir dir;
    const std::string path = (dir.path() / "AppState.xml").string();
    const zuz::com::UniqueFlight flight("BAW117", "2026-12-12", "18:40", "EGLL");
    {
        // This manager lives only in the inner block, so the flight compared below comes from the
        // saved file and not from its memory.
        zuz::ZavaXMLConfigManager state(path, "ZavaPlus");
        saveFlightIdentity(state, flight);
        ASSERT_TRUE(state.save());
    }
    zuz::ZavaXMLConfigManager state(path, "ZavaPlus");
    EXPECT_EQ(loadFlightIdentity(state), flight);
}

TEST(FlightIdentity, AMissingSectionOrKeyLeavesItsTextEmpty) {
    kivtest::TempDir dir;
    const std::string path = (dir.path() / "AppState.xml").string();
    zuz::ZavaXMLConfigManager state(path, "ZavaPlus");
    // Nothing has been saved at this path, so every text is empty and the result equals a default
    // flight.
    EXPECT_EQ(loadFlightIdentity(state), zuz::com::UniqueFlight());
    // Only two keys of the "Flight" section are set. They fill the first and fourth text of the
    // flight, and the two between stay empty.
    state.setString("ID", "DLH400", "Flight");
    state.setString("Airport", "EDDF", "Flight");
    EXPECT_EQ(loadFlightIdentity(state), zuz::com::UniqueFlight("DLH400", "", "", "EDDF"));
}

}  // namespace
