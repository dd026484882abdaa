/*
 * Drives a GUI controller with hub notifications and button presses, and checks how it enters and
 * leaves dispatched mode, presents received weather profiles, answers the dispatcher and assigns
 * profiles. A test first sets the recording dispatch side, the application mode and the stored
 * plan, then calls start() to build a fresh controller, then triggers an event and usually runs
 * frames until it is handled. Results are read back from the recorded calls and states, the
 * windows and the log. The recorders, the clock and the plan storage outlive a start(), so
 * table-driven tests clear or reassign what an earlier case left behind.
 */
#include "Zava/Zava_Main/GuiManagerBase.h"

#include "Zava/Graphics/GUI/Components/ButtonDialog.h"
#include "Zava/Graphics/GUI/Components/DelayModalWindow.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "framework/time/DateTimeText.h"
#include "messaging/com/IComDelegate.h"
#include "messaging/com/RequestFailure.h"
#include "messaging/efb/EfbClient.h"
#include "messaging/payloads/DispatcherRecords.h"
#include "messaging/payloads/FlightRecords.h"
#include "screens/map/NotificationWindowManager.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/uplink/DispatchedWindow.h"
#include "screens/uplink/ProfileRenamedDialog.h"
#include "screens/uplink/ReceivedSettingsDialog.h"
#include "screens/uplink/SendWeatherToMany.h"
#include "screens/uplink/SendWeatherToOne.h"
#include "services/dispatcher/IAircraftStatusMsg.h"
#include "services/dispatcher/IProfilesManager.h"
#include "tests/Zava/Zava_Main/support/ControllerFixture.h"
#include "tests/services/support/FakeEfbClient.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeComAdapter.h"
#include "tests/support/FakeTime.h"
#include "tests/support/RadarFramesRequest.h"
#include "tests/support/RecordingEfbDelegates.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/weather/download/MemoryConfig.h"
#include "weather/download/WxDownloadSettings.h"
#include "weather/records/WxProductCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// In seconds, like the clock values it is added to: 10800. A case that uses 5 * kHours3 therefore
// lies 15 hours ahead, far from either limit of the window.
constexpr std::int64_t kHours3 = 3 * 3600;

/// The profiles as the dispatcher sent them, with the dispatched mark of the received settings.
class DispatchProfiles final : public dispatcher::IProfilesManager {
public:
    void requestProfileUpdates() override {}
    void requestProfiles(const zuz::com::UniqueFlight&) override {}
    void sendProfiles() override {}
    bool load(const std::string&) override { return false; }
    void addDefaultProfile() override {}
    // Keeps a copy of the profile and answers with addedId. No test here sets that id, so a save
    // through this fake yields no usable id, which the test for unsaved settings depends on.
    std::string addProfile(WeatherProfile& profile) override {
        added.push_back(profile);
        return addedId;
    }
    bool updateProfile(WeatherProfile&) override { return false; }
    bool renameProfile(const std::string&, const std::string&) override { return false; }
    bool deleteProfile(const std::string&) override { return false; }
    bool getProfile(const std::string&, WeatherProfile&) override { return false; }
    // Replaces the caller's map as a whole and notes whether temporary profiles were asked for.
    // The map is ordered by key, so the keys "a", "b" and "c" in the tests fix the order in which
    // the controller meets the profiles.
    void getProfiles(std::map<std::string, WeatherProfile>& out, bool includeTemporary) override {
        temporaryAsked = includeTemporary;
        out = profiles;
    }
    // Cuts the id before its first underscore: "P9_tmp_2" gives "P9". Without an underscore find()
    // returns npos and substr() then keeps the whole id.
    std::string getBaseProfileId(const std::string& profileId) override {
        return profileId.substr(0, profileId.find('_'));
    }
    bool getActiveProfile(WeatherProfile&) override { return false; }
    std::string getActiveProfileId() override { return activeId; }
    std::string getWorkingProfileId() override { return {}; }
    std::string getModifiedProfileId() override { return {}; }
    std::string getDefaultProfileId() override { return {}; }
    bool setActiveProfile(const std::string&) override { return false; }
    void setActiveProfileModified() override {}
    bool isActiveProfileModified() override { return modified; }
    bool isProfileNameFree(const std::string&) override { return true; }
    bool parseReceivedSettings(const std::string&, dispatcher::DispatcherSettings&) override { return false; }
    void processReceivedProfiles(const zuz::com::Message&) override {}
    void processReceivedSaveAck(const zuz::com::Message&) override {}
    WeatherProfile makeProfile(const zuz::com::AocProfile&) override { return WeatherProfile(); }
    bool startAutoUpdate(std::int32_t) override { return false; }
    void stopAutoUpdate() override {}
    // The mark carried by the received settings, which the tests vary.
    // DispatchManager::isDispatched() is a separate answer and stays false.
    bool isDispatched() override { return dispatched; }

    std::map<std::string, WeatherProfile> profiles;
    bool dispatched = true;
    bool modified = false;
    bool temporaryAsked = false;
    // The id an assignment must carry while the settings are unmodified.
    std::string activeId = "ACTIVE_7";
    std::string addedId;
    std::vector<WeatherProfile> added;
};

// Collects the state notifications in the order they are added. send() does nothing, so the tests
// see what the controller queued, not whether or when it was sent.
class StateSender final : public dispatcher::IAircraftStatusMsg {
public:
    std::string getDispatchedFlight() override { return {}; }
    void setDispatchedFlight(const std::string&) override {}
    void addState(const zuz::com::AocEfbStateNotification& state) override { states.push_back(state); }
    void send() override {}
    bool startAutoUpdate(std::int32_t) override { return false; }
    void stopAutoUpdate() override {}
    void setEnabled(bool) override {}
    void setActiveFlight(const std::string&) override {}

    // Reduces the notifications to their value texts, keeping order and duplicates, so that a test
    // can compare the whole sequence at once and an extra or repeated state makes it fail.
    std::vector<std::string> values() const {
        std::vector<std::string> out;
        for (const auto& state : states) {
            out.push_back(state.value);
        }
        return out;
    }

    std::vector<zuz::com::AocEfbStateNotification> states;
};

/// Records what the controller asks of the dispatch side; the profile manager can be taken away.
class DispatchManager final : public dispatcher::IDispatcherManager {
public:
    // With withProfiles off the controller gets a null pointer, while the test can still reach the
    // profiles object through the member and fill it.
    std::shared_ptr<dispatcher::IProfilesManager> getProfilesManager() override {
        return withProfiles ? profiles : nullptr;
    }
    std::shared_ptr<flight::IAircraftsAndFlights> getAircraftsAndFlights() override { return flights; }
    std::shared_ptr<flight::IFlightPlanNumbers> getFlightPlanNumbers() override { return numbers; }
    std::shared_ptr<dispatcher::IAircraftStatusMsg> getAircraftStatusMsg() override { return sender; }
    void setMode(int) override {}
    void startAutoUpdate() override {}
    void stopAutoUpdate() override {}
    void requestProfile(const zuz::com::UniqueFlight& flight) override { requested.push_back(flight); }
    void assignProfile(const zuz::com::AocProfileAssignment& assignment) override { assigned.push_back(assignment); }
    void onFlightPlanChanged(const zuz::com::UniqueFlight&) override {}
    // The argument is written into the recorded text, so one list shows both the order of starts
    // and stops and the flight that was dispatched, as in "startDispatch(KIV123)".
    void startDispatch(const std::string& text) override { calls.push_back("startDispatch(" + text + ")"); }
    void stopDispatch() override { calls.push_back("stopDispatch"); }
    bool isDispatched() override { return false; }

    // Held by their concrete types so that tests can read and set their fields directly. They live
    // as long as the fixture, so records pile up over several start() calls unless they are
    // cleared.
    std::shared_ptr<DispatchProfiles> profiles = std::make_shared<DispatchProfiles>();
    std::shared_ptr<StateSender> sender = std::make_shared<StateSender>();
    std::shared_ptr<kivtest::RecordingFlights> flights = std::make_shared<kivtest::RecordingFlights>();
    std::shared_ptr<kivtest::RecordingNumbers> numbers = std::make_shared<kivtest::RecordingNumbers>();
    bool withProfiles = true;
    std::vector<std::string> calls;
    std::vector<zuz::com::UniqueFlight> requested;
    std::vector<zuz::com::AocProfileAssignment> assigned;
};

// Gives every profile the same creation time, so two built with the same id and kind count as the
// same sending until a test changes createdAt. The message "from " plus the id tells which profile
// a dialog is showing.
WeatherProfile profileOf(const std::string& id, const std::string& subType) {
    WeatherProfile profile(id);
    profile.profileId = id;
    profile.subType = subType;
    profile.createdAt = "2026-12-13 01:00:00";
    profile.infoMessage = "from " + id;
    return profile;
}

// Puts a 'T' in place of the space between date and time, turning a text like "2026-12-13
// 01:00:00" into "2026-12-13T01:00:00", the form the tests store in a flight plan.
std::string isoText(std::int64_t seconds) {
    std::string text = formatUtcDateTime(seconds);
    std::replace(text.begin(), text.end(), ' ', 'T');
    return text;
}

// Adds the dispatch side, a movable clock and a fake EFB client to the controller fixture. The
// environment lambdas read the members when they are called, so a changed flag such as connected
// reaches a running controller too.
class GuiManagerBaseDispatchTest : public kivtest::ControllerFixture {
protected:
    // Builds a new controller over the same services and brings it to the state after its first
    // frame. Tests with several cases call it once per case, so dialogs and pending notifications
    // of one case do not leak into the next.
    kivtest::TestController& start() {
        // Ends the old controller before the new one is built. Assigning the new one alone would
        // construct it while the old one still existed, with both attached to the same screen and
        // services.
        controller.reset();
        GuiManagerBase::Environment env = environment();
        // Evaluated on each request, so withDispatcher can take the whole dispatch side away and
        // the controller then sees a null pointer.
        env.dispatcher = [this]() -> dispatcher::IDispatcherManager* { return withDispatcher ? &manager : nullptr; };
        env.isClientReady = [this] { return connected; };
        env.efbClient = [this] { return &efbClient; };
        env.userDataPath = [this] { return (folder / "UserData.json").string(); };
        env.accountPath = [this] { return (folder / "account.json").string(); };
        controller = std::make_unique<kivtest::TestController>(env, &screen);
        // The services are handed over before the two Init calls, so that start-up already finds
        // the weather, plans and briefings of the test.
        controller->setWxDataManager(&services.weather);
        controller->setFlightPlanStorage(&services.storage);
        controller->setFlightPlanManager(&services.fplManager);
        controller->setPbManager(&services.briefings);
        controller->InitWindow(&services.airac, view.get());
        controller->InitMapAndServices(&services.airac);
        controller->draw();
        frame();
        // Drops the lines written during start-up. The tests expect exact line counts, which must
        // cover only what happens after start().
        log.clear();
        return *controller;
    }

    // One step of 0.1 seconds. A delay that began to run may be shorter by this much when a test
    // reads it, which the check of the status window's hide delay allows for.
    void frame() { controller->update(0.1); }

    Gui::ZavaWindowManager& windows() { return *controller->getWindowManager(); }
    // Counts a modal window that waits in the queue behind another one as shown. Checking
    // visibility alone would fail whenever a second dialog is open at that moment.
    bool isShown(Gui::Window& window) { return window.isVisible() || windows().isModalQueued(&window); }

    /// The active plan "PRIMARY" of flight KIV123 with its departure and arrival relative to now.
    void storePlan(const std::string& etd, const std::string& eta) {
        TFlightPlanElements plan;
        plan.flightIdentifier = "KIV123";
        // An empty text stands for a plan without that time. The window test uses this for a plan
        // with no departure and for one with neither time.
        plan.summaryTimes.estimatedOutTime = etd;
        plan.summaryTimes.estimatedInTime = eta;
        services.storage.store("PRIMARY", plan);
        services.storage.setActiveFlightPlan("PRIMARY");
    }

    // The notification carries no content: the controller fetches the profiles from the profile
    // manager, so they must be set before this call. The frame that follows is where the
    // controller acts on it.
    void settingsArrive() {
        hub.notify("DispatcherSettingsReceived", "");
        frame();
    }

    // Counts the log lines that begin with the text, since rfind() from position 0 can match only
    // at the start. A changing tail, such as a time, is thereby ignored. An empty text would match
    // every line, so callers with optional lines check for that first.
    long linesReading(const std::string& text) const {
        const auto lines = log.lines();
        return std::count_if(lines.begin(), lines.end(), [&text](const auto& line) {
            return line.text.rfind(text, 0) == 0;
        });
    }

    // Runs a frame before each check of the condition. Use it where the result depends on a timer
    // or another thread, so that the number of frames needed is not known beforehand.
    template <typename Condition>
    bool framesUntil(Condition condition) {
        return kivtest::eventually([&] {
            frame();
            return condition();
        });
    }

    // The tests count from this start value and move the clock themselves, so the limits of the
    // time window can be hit to the second.
    kivtest::FakeTime time{1800000000};
    DispatchManager manager;
    kivtest::FakeEfbClient efbClient;
    bool withDispatcher = true;
    bool connected = true;
};

// Both limits belong to the window. A departure 10800 seconds ahead dispatches and one 10801 ahead
// does not; an arrival 10800 seconds ago dispatches and one 10801 ago does not.
TEST_F(GuiManagerBaseDispatchTest, TheThreeHourWindowDecidesWhetherReceivedSettingsDispatchTheFlight) {
    struct Case {
        const char* name;
        std::string etd;
        std::string eta;
        bool dispatched;
        std::string title;
        std::string message;
    };
    // Read once, so that the departure and arrival times in the table count from the same instant.
    const std::int64_t now = time.now();
    // The two times are not treated alike when empty: without a departure the flight is still
    // dispatched, while with no times at all it is refused with the message for a flight past its
    // arrival.
    const Case cases[] = {
        {"departure exactly three hours ahead", isoText(now + kHours3), isoText(now + 5 * kHours3), true, "", ""},
        {"departure one second too far ahead", isoText(now + kHours3 + 1), isoText(now + 5 * kHours3), false,
         "Dispatched mode not available", "Flight will be dispatched 3 hours before ETD."},
        {"arrival exactly three hours ago", isoText(now - 2 * kHours3), isoText(now - kHours3), true, "", ""},
        {"arrival three hours and a second ago", isoText(now - 2 * kHours3), isoText(now - kHours3 - 1), false,
         "Dispatched mode not available", "Flight cannot be dispatched 3 hours after ETA"},
        {"no departure time", "", isoText(now + kHours3), true, "", ""},
        {"no times at all", "", "", false, "Dispatched mode not available",
         "Flight cannot be dispatched 3 hours after ETA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is shared by the cases, so a start from the previous case would otherwise
        // be compared here.
        manager.calls.clear();
        storePlan(c.etd, c.eta);
        start();

        settingsArrive();

        const std::vector<std::string> started = {"startDispatch(KIV123)"};
        EXPECT_EQ(manager.calls, c.dispatched ? started : std::vector<std::string>{});
        EXPECT_EQ(windows().getLayoutMode(), c.dispatched);
        EXPECT_EQ(windows().getDispatchedWindow().isVisible(), c.dispatched);
        // The window text is checked even when the window is hidden: without a dispatch it must
        // still be the bare prefix with no flight behind it.
        EXPECT_EQ(windows().getDispatchedWindow().getText(), c.dispatched ? "Dispatched as KIV123" : "Dispatched as ");
        Gui::ButtonDialog& dialog = windows().getDispatchModeDialog();
        EXPECT_EQ(isShown(dialog), !c.title.empty());
        // Where no dialog is expected the title is compared with itself, so it is left unchecked
        // in those cases.
        EXPECT_EQ(dialog.getTitle(), c.title.empty() ? dialog.getTitle() : c.title);
        // Three outcomes share this check. A dispatched flight logs one line about the coming
        // undispatch, a flight too early logs one about the time left to dispatch, and a flight
        // past its arrival logs no such waiting line because it has nothing to wait for.
        EXPECT_EQ(linesReading(c.message.empty() ? "Time when will be executed auto undispatch: "
                                                 : "Time left to auto dispatch: "),
                  c.message.empty() || c.message.find("before ETD") != std::string::npos ? 1 : 0);
    }
}

// Starts one second outside the window and moves the clock to its edge, with no second
// notification from the dispatcher. The dispatch must come from the timer set when the settings
// were refused.
TEST_F(GuiManagerBaseDispatchTest, ADispatchTimerDispatchesThePrimaryPlanWhenItsWindowOpens) {
    storePlan(isoText(time.now() + kHours3 + 1), isoText(time.now() + 5 * kHours3));
    start();
    settingsArrive();
    // Makes sure the flight was not dispatched at once; otherwise the wait below would pass
    // without any timer.
    ASSERT_TRUE(manager.calls.empty());

    // The departure was 10801 seconds ahead and is now exactly 10800, the first second at which
    // the flight may be dispatched.
    time.advance(1);

    ASSERT_TRUE(framesUntil([&] { return !manager.calls.empty(); }));
    EXPECT_EQ(manager.calls, std::vector<std::string>{"startDispatch(KIV123)"});
    EXPECT_EQ(windows().getDispatchModeDialog().getTitle(), "Dispatched mode activated");
    // A dispatch by timer must set the timer for leaving the state as well, just like a direct
    // one.
    EXPECT_EQ(linesReading("Time when will be executed auto undispatch: "), 1);
}

// The arrival lies exactly on the late limit, so the settings still dispatch the flight and the
// undispatch is due straight away. That is why the test does not move the clock.
TEST_F(GuiManagerBaseDispatchTest, AnUndispatchTimerLeavesTheDispatchedStateThreeHoursAfterArrival) {
    storePlan(isoText(time.now() - 2 * kHours3), isoText(time.now() - kHours3));
    start();
    settingsArrive();
    ASSERT_EQ(manager.calls, std::vector<std::string>{"startDispatch(KIV123)"});

    // The first call is the start checked above, so a second entry means that the undispatch has
    // run.
    ASSERT_TRUE(framesUntil([&] { return manager.calls.size() == 2; }));
    EXPECT_EQ(manager.calls.back(), "stopDispatch");
    EXPECT_EQ(windows().getDispatchModeDialog().getTitle(), "Dispatched mode deactivated");
    EXPECT_FALSE(windows().getLayoutMode());
    EXPECT_FALSE(windows().getDispatchedWindow().isVisible());
}

// Either condition alone is enough to stop the dispatch: settings that do not carry the mark, or
// no active plan to apply them to.
TEST_F(GuiManagerBaseDispatchTest, SettingsThatDoNotDispatchTheLoadedPlanStopDispatchAndKeepTheProfiles) {
    struct Case {
        const char* name;
        bool dispatched;
        std::string activePlan;
    };
    const Case cases[] = {
        {"received settings without the dispatched mark", false, "PRIMARY"},
        {"no active flight plan", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The plan is well inside the time window, so the time cannot be what prevents the
        // dispatch.
        storePlan(isoText(time.now()), isoText(time.now() + kHours3));
        manager.profiles->dispatched = c.dispatched;
        // A periodic profile would normally produce a state code. The empty state list at the end
        // shows that the profiles were not evaluated at all.
        manager.profiles->profiles = {{"a", profileOf("P_1", "periodic")}};
        manager.calls.clear();
        manager.sender->states.clear();
        start();
        // Changed only after start-up, so the controller comes up with a loaded plan and loses it
        // before the settings arrive.
        services.storage.setActiveFlightPlan(c.activePlan);

        settingsArrive();

        EXPECT_EQ(manager.calls, std::vector<std::string>{"stopDispatch"});
        EXPECT_EQ(windows().getDispatchModeDialog().getTitle(), "Unknown flight plan");
        EXPECT_TRUE(isShown(windows().getDispatchModeDialog()));
        EXPECT_TRUE(manager.sender->states.empty());
    }
}

// The two extra frames would add further "startDispatch" entries if the notification stayed
// pending after it had been handled.
TEST_F(GuiManagerBaseDispatchTest, ReceivedSettingsAreHandledOncePerNotification) {
    storePlan(isoText(time.now()), isoText(time.now() + kHours3));
    start();

    settingsArrive();
    frame();
    frame();

    EXPECT_EQ(manager.calls, std::vector<std::string>{"startDispatch(KIV123)"});
    EXPECT_TRUE(manager.profiles->temporaryAsked);
}

// A state value is the base id, an underscore and a code. No profiles give "_0", since there is no
// id to name, and a periodic profile that differs from the settings in force gives code 3, as in
// "A_3".
TEST_F(GuiManagerBaseDispatchTest, TheReceivedProfilesDecideDialogsAndStateCodes) {
    struct Case {
        const char* name;
        std::map<std::string, WeatherProfile> profiles;
        std::vector<std::string> states;
        std::string error;
        std::string onceShown;
        bool delayShown;
    };
    // Of two profiles of the same kind the last in key order counts: two once profiles show "B_1"
    // and two periodic ones report "B_3", each with an error line. Three profiles are refused as a
    // set, so neither a dialog nor a state follows.
    const Case cases[] = {
        {"none", {}, {"_0"}, "", "", false},
        {"three",
         {{"a", profileOf("A_1", "once")}, {"b", profileOf("B_1", "periodic")}, {"c", profileOf("C_1", "once")}},
         {},
         "Number of received profiles incorrect: 3",
         "",
         false},
        {"two once profiles", {{"a", profileOf("A_1", "once")}, {"b", profileOf("B_1", "once")}}, {},
         "Multiple once-weather profiles received.", "B_1", false},
        {"two periodic profiles", {{"a", profileOf("A_1", "periodic")}, {"b", profileOf("B_1", "periodic")}},
         {"B_3"}, "Multiple settings profiles received.", "", false},
        {"an unknown kind", {{"a", profileOf("A_1", "weekly")}}, {}, "Unknown received profile subtype: weekly", "",
         false},
        {"once and periodic", {{"a", profileOf("A_1", "periodic")}, {"b", profileOf("B_1", "once")}}, {"A_3"}, "",
         "B_1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storePlan(isoText(time.now()), isoText(time.now() + kHours3));
        manager.profiles->profiles = c.profiles;
        manager.sender->states.clear();
        start();

        settingsArrive();

        // Comparing the whole list also proves that no state was sent for a profile that was
        // passed over, such as "A_1" in the case of two periodic profiles.
        EXPECT_EQ(manager.sender->values(), c.states);
        if (!c.error.empty()) {
            EXPECT_EQ(linesReading(c.error), 1);
        }
        Gui::ReceivedSettingsDialog& once = windows().getOnceReceivedSettingsDialog();
        EXPECT_EQ(isShown(once), !c.onceShown.empty());
        if (!c.onceShown.empty()) {
            // The dialog shows the profile's message, which contains its id, so this proves which
            // of the profiles was chosen.
            EXPECT_EQ(once.getMessageGroup().getText(), "from " + c.onceShown);
            EXPECT_EQ(once.getMode(), Gui::ReceivedSettingsDialog::ONCE);
        }
        // Appears only when a once and a periodic profile come together, because the periodic one
        // then has to wait.
        EXPECT_EQ(isShown(windows().getDelayModalWindow()), c.delayShown);
        EXPECT_EQ(isShown(windows().getNoFlightDataDialog()), c.profiles.empty());
    }
}

// The id has two underscores on purpose: "P9_tmp_2" must be cut at the first, giving "P9_3". The
// issue time is the profile's own creation time, not the current time, and updatedAt stays at -1.
TEST_F(GuiManagerBaseDispatchTest, AProfileStateCarriesTheBaseIdTheCodeAndTheProfileTime) {
    storePlan(isoText(time.now()), isoText(time.now() + kHours3));
    manager.profiles->profiles = {{"a", profileOf("P9_tmp_2", "periodic")}};
    start();

    settingsArrive();

    ASSERT_EQ(manager.sender->states.size(), 1U);
    const zuz::com::AocEfbStateNotification& state = manager.sender->states.front();
    EXPECT_EQ(state.type, "profile");
    EXPECT_EQ(state.subType, "");
    EXPECT_EQ(state.value, "P9_3");
    EXPECT_EQ(state.issueTime, parseUtcDateTime("2026-12-13 01:00:00"));
    EXPECT_EQ(state.updatedAt, -1);
}

// The periodic dialog is filled when the settings arrive but held back while the single uplink is
// open. Answering the once dialog, here through button 1, brings it up.
TEST_F(GuiManagerBaseDispatchTest, APeriodicProfileWaitsForTheOnceDialogAndIsShownAfterItsAnswer) {
    storePlan(isoText(time.now()), isoText(time.now() + kHours3));
    manager.profiles->profiles = {{"a", profileOf("A_1", "periodic")}, {"b", profileOf("B_1", "once")}};
    start();
    settingsArrive();
    Gui::ReceivedSettingsDialog& periodic = windows().getPeriodicReceivedSettingsDialog();
    ASSERT_FALSE(isShown(periodic));
    EXPECT_EQ(periodic.getMessageGroup().getText(), "from A_1");

    controller->ButtonPressed(1);

    EXPECT_TRUE(isShown(periodic));
}

// Changes one property at a time in a profile that otherwise equals the settings in force. Code 1
// means there is nothing to do and the crew sees a short status text; code 3 means they differ and
// the dialog opens.
TEST_F(GuiManagerBaseDispatchTest, APeriodicProfileIsComparedWithTheSettingsInForce) {
    const auto matching = [] {
        WeatherProfile profile = profileOf("P_1", "periodic");
        // Groups 0 and 2 are the two products switched on in the settings below. Product 1 is
        // switched off there, so neither its group nor its offset of 10 may count.
        profile.products = {WxProductCatalogue::getGroupKey(0), WxProductCatalogue::getGroupKey(2)};
        // The smallest offset -40 rounds to -60, the largest 200 to 360.
        profile.observationsMinutes = -60;
        profile.forecastsMinutes = 360;
        profile.periodicEnabled = true;
        profile.periodicMinutes = 30;
        return profile;
    };
    struct Case {
        const char* name;
        // A plain function pointer is enough, since none of these lambdas captures anything.
        void (*change)(WeatherProfile&);
        std::string code;
    };
    const Case cases[] = {
        {"equal", [](WeatherProfile&) {}, "P_1"},
        {"other tiles", [](WeatherProfile& p) { p.tiles.insert(zuz::com::TileIndexes(1, 1)); }, "P_3"},
        {"another product", [](WeatherProfile& p) { p.products.insert(WxProductCatalogue::getGroupKey(1)); }, "P_3"},
        {"other observations", [](WeatherProfile& p) { p.observationsMinutes = -45; }, "P_3"},
        {"other forecasts", [](WeatherProfile& p) { p.forecastsMinutes = 180; }, "P_3"},
        {"no periodic update", [](WeatherProfile& p) { p.periodicEnabled = false; }, "P_3"},
        {"other interval", [](WeatherProfile& p) { p.periodicMinutes = 60; }, "P_3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storePlan(isoText(time.now()), isoText(time.now() + kHours3));
        WeatherProfile profile = matching();
        c.change(profile);
        manager.profiles->profiles = {{"a", profile}};
        manager.sender->states.clear();
        start();
        // The settings belong to the controller, so they must be set after start(), which builds a
        // new one, and before the profiles arrive to be compared.
        WxDownloadValues& values = controller->getWxDownloadSettings()->currentSettings();
        values.products = {{0, -40, true}, {1, 10, false}, {2, 200, true}};
        // No tile is covered, which matches a profile whose tile set is empty. The case with tile
        // (1, 1) differs for that reason alone.
        values.coverage.assign(96, false);
        values.autoUpdate = true;
        values.fetchMinutes = 30;

        settingsArrive();

        EXPECT_EQ(manager.sender->values(), std::vector<std::string>{c.code});
        const bool current = c.code == "P_1";
        EXPECT_EQ(isShown(windows().getPeriodicReceivedSettingsDialog()), !current);
        const std::string shown = kivtest::shownMessage(windows().getStatusWindow());
        EXPECT_EQ(shown, current ? "Your Wx Settings are up to date with prepared settings." : shown);
        if (current) {
            // The frame in settingsArrive() may already have taken 0.1 seconds off the ten. The
            // tiny extra term absorbs floating-point rounding at that edge.
            EXPECT_NEAR(windows().getStatusWindow().getHideDelay(), 10.0, 0.1 + 1e-9);
        }
    }
}

// The answer names the periodic profile "P_1", although the once profile "O_1" comes first in the
// map. Accepting gives "P_5" and rejecting gives "P_2".
TEST_F(GuiManagerBaseDispatchTest, TheCrewsAnswerIsSentAndResentWithTheFlightsPeriodicProfile) {
    struct Case {
        const char* name;
        int button;
        std::string answer;
    };
    const Case cases[] = {
        {"accepted", 0, "P_5"},
        {"rejected", 2, "P_2"},
        {"accepted after tiles", 4, "P_5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager.profiles->profiles = {{"a", profileOf("O_1", "once")}, {"b", profileOf("P_1", "periodic")}};
        start();
        // Cleared after start(), so that the first state found below is the one the button caused.
        manager.sender->states.clear();

        controller->ButtonPressed(c.button);
        ASSERT_FALSE(manager.sender->states.empty());
        // Only the first state is compared, because a button that accepts may cause further states
        // behind the answer.
        EXPECT_EQ(manager.sender->states.front().value, c.answer);

        manager.sender->states.clear();
        // The start of a download repeats the crew's last answer, once and unchanged, even after a
        // rejection.
        controller->DataDownloadingWillStart();
        EXPECT_EQ(manager.sender->values(), std::vector<std::string>{c.answer});
    }
}

// Plays sequences of connection and download reports after the crew has accepted. The ground must
// get "P_1" when the weather is complete and "P_7" when it has finally failed, with nothing final
// while a retry can still succeed.
TEST_F(GuiManagerBaseDispatchTest, TheGroundHearsOfADownloadThatWaitsOnlyOnceItIsInOrFailedForGood) {
    using Reports = std::vector<std::pair<const char*, const char*>>;
    // A download that breaks off at 40 percent and two failed attempts to reconnect. The error in
    // it must not count as a final failure.
    const Reports cut = {{"WxDownload start", ""},         {"WxDownload progress", "40"},
                         {"Connection", "LOST"},           {"WxDownload error", "Weather download interrupted"},
                         {"Connection", "INIT"},           {"Connection", "FAILED"},
                         {"Connection", "INIT"},           {"Connection", "FAILED"}};
    // A refusal that leaves the request waiting: an error text followed by a progress of 0. Only
    // the text differs between the cases, so the reason for the wait must not change what the
    // ground is told.
    const auto refusedAs = [](const char* told) {
        return Reports{{"WxDownload start", ""}, {"WxDownload error", told}, {"WxDownload progress", "0"}};
    };
    const Reports refused = refusedAs("Ground service not answering");
    struct Case {
        const char* name;
        Reports before;
        Reports after;
        std::vector<std::string> states;
    };
    // In the first case the download starts twice, giving "P_5" twice, and the progress of 100
    // gives "P_1". In the last case the error "Uplink timeout" is final at once, unlike the
    // waiting texts above.
    const Case cases[] = {
        // Each start tells the crew's answer again.
        {"cut, and the weather in after the reconnect",
         cut,
         {{"Connection", "INIT"},
          {"Connection", "ESTABLISHED"},
          {"WxDownload start", ""},
          {"WxDownload progress", "50"},
          {"WxDownload progress", "100"}},
         {"P_5", "P_5", "P_1"}},
        {"cut, and reported failed", cut, {{"RequestFailed", "WeatherData"}}, {"P_5", "P_7"}},
        {"refused, and a retry answered",
         refused,
         {{"WxDownload progress", "50"}, {"WxDownload progress", "100"}},
         {"P_5", "P_1"}},
        // Whatever the broker does with it, the request is still asked: nothing has failed yet.
        {"refused by the broker, and a retry answered",
         refusedAs("Data center refusing requests"),
         {{"WxDownload progress", "50"}, {"WxDownload progress", "100"}},
         {"P_5", "P_1"}},
        {"not confirmed, and a retry answered",
         refusedAs("Data center not confirming requests"),
         {{"WxDownload progress", "100"}},
         {"P_5", "P_1"}},
        {"not going out, and reported failed",
         refusedAs("Requests not going out"),
         {{"WxDownload progress", ""}, {"RequestFailed", "WeatherData\nit could not be published"}},
         {"P_5", "P_7"}},
        {"refused until reported failed",
         refused,
         {{"WxDownload progress", ""}, {"RequestFailed", "WeatherData\nno queue took it"}},
         {"P_5", "P_7"}},
        {"answered", {{"WxDownload start", ""}}, {{"WxDownload progress", "100"}}, {"P_5", "P_1"}},
        {"timed out", {{"WxDownload start", ""}}, {{"WxDownload error", "Uplink timeout"}}, {"P_5", "P_7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager.profiles->profiles = {{"b", profileOf("P_1", "periodic")}};
        start();
        manager.sender->states.clear();
        // The crew accepts the dispatcher's settings: the download that follows is theirs.
        controller->ButtonPressed(4);
        frame();
        // The accepting button itself reports "P_5". It is checked and removed here, so the
        // expected lists hold only what the reports cause.
        ASSERT_EQ(manager.sender->values(), std::vector<std::string>{"P_5"});
        manager.sender->states.clear();

        for (const Reports* reports : {&c.before, &c.after}) {
            for (const auto& [name, text] : *reports) {
                hub.notify(name, text);
                // A frame after each report makes the controller handle them one by one and in
                // order, as it would when they arrive over time.
                frame();
            }
        }

        EXPECT_EQ(manager.sender->values(), c.states);
    }
}

TEST_F(GuiManagerBaseDispatchTest, EveryWeatherGiveUpOfRefusalsInARowIsToldAndNoWaitEndsWithoutIt) {
    // The real EFB client over a broker that no ground service answers, on the moved clock: each refusal is tried
    // to its bound and given up. With Auto Update on, an update joins each refusal and the crew answers only the
    // first; with it off, the crew answers the settings before each download, which is then theirs.
    struct Case {
        const char* name;
        bool autoUpdate;
        std::vector<std::vector<std::string>> states;
    };
    // A "P_5" comes from each press of the button and from each download start. With Auto Update
    // off that is one press and one start, then "P_7". With it on, the first refusal has one press
    // and two starts, then "P_7"; the second has two starts and no failure state, because the crew
    // did not answer again.
    const Case cases[] = {
        {"auto update off", false, {{"P_5", "P_5", "P_7"}, {"P_5", "P_5", "P_7"}}},
        {"auto update on", true, {{"P_5", "P_5", "P_5", "P_7"}, {"P_5", "P_5"}}},
    };
    constexpr std::int64_t kUpdatePeriod = 300;
    // The whole content is compared, request and reason, so a failure of another request or for
    // another reason is not counted.
    const std::string failure = zuz::com::RequestFailure{"WeatherData", zuz::com::kNoQueueTookIt}.content();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager.profiles->profiles = {{"b", profileOf("P_1", "periodic")}};
        start();
        // Atomic because the listener that raises it can be called from the client's own thread
        // while the test reads it.
        std::atomic<std::size_t> failures{0};
        const int listening = hub.registerListener(
            "RequestFailed",
            [&](const std::string&, const std::string& content) { failures += content == failure ? 1 : 0; });
        // The adapter and the delegates are declared before the client, which holds pointers to
        // them, so they are destroyed after it.
        kivtest::FakeComAdapter adapter;
        kivtest::RecordingEfbDelegates delegates;
        // Reports the whole request as still missing, so no weather counts as received and the
        // request stays open.
        delegates.setFinishedHandler(
            [](const WxDescriptor& request, WxDescriptor& missing, bool) { missing = request; });
        zuz::com::EfbClient client;
        // Answers each publication with the event that no queue took it, using the message's own
        // correlation id so that the client can match it to its request.
        adapter.setOnPublish([&client](const zuz::com::Message& message) {
            client.onComEvent(zuz::com::COM_EVENT_NOT_ROUTED, message.mCorrelationId);
        });
        // Keeps the client's thread turning quickly in real time, so the jumps of the moved clock
        // are noticed soon.
        client.mClassThreadSleep = std::chrono::milliseconds(5);
        client.mCheckPeriodSeconds = 1e12;
        client.setComAdapter(&adapter);
        client.setNotificationManager(&hub);
        client.setWxDelegate(&delegates);
        // Activated last, once the adapter, the hub and the delegates are in place for it to use.
        client.activate(zuz::ServiceProperties());
        WxDescriptor request;
        zuz::com::DecodeWxDescriptor(kivtest::radarFramesRequest(2), request);

        // Every publication has had the broker's word, and the screen has taken what the client told.
        const auto settled = [&] {
            // Compares with the number of publications made so far instead of a constant, so it
            // holds however many retries went out. The frames run meanwhile let the screen catch
            // up with the client.
            return framesUntil(
                [&] { return client.outcomesTaken() == adapter.published().size() && client.pendingCount() == 0; });
        };
        const auto waitShown = [&] {
            Gui::NotificationWindowManager& notices = windows().getNotificationWindowManager();
            // As a drawn frame does: the closed ones leave the list.
            notices.layout();
            const std::vector<Gui::NotificationData> listed = notices.getShown();
            return std::any_of(listed.begin(), listed.end(), [&notices](const Gui::NotificationData& notice) {
                // Popups are looked up by title and text together. One that has expired counts as
                // gone even while it is still visible.
                const Gui::NotificationWindow* popup = notices.findPopup(notice.title + notice.text);
                return notice.title == zuz::com::IEfbClient::kNotAnsweringText && popup->isVisible() &&
                       !popup->isExpired();
            });
        };
        // Gives a plain word for a hidden window, so a failed comparison prints what the crew
        // would have seen.
        const auto statusText = [&] {
            return windows().getStatusWindow().isVisible() ? kivtest::shownMessage(windows().getStatusWindow())
                                                           : std::string("hidden");
        };
        // Counted from 1, so that the cycle number is also the total of give-ups expected once
        // that cycle is over.
        for (std::size_t cycle = 1; cycle <= c.states.size(); ++cycle) {
            SCOPED_TRACE("refusal " + std::to_string(cycle));
            manager.sender->states.clear();
            // Taken before the request goes out, so that the bound set further down is measured
            // from the beginning of the refusal.
            const std::int64_t refusalStart = time.now();
            // With Auto Update on, only the first refusal follows an answer of the crew. The later
            // one must still end its wait on the screen, though without a failure state.
            if (!c.autoUpdate || cycle == 1) {
                controller->ButtonPressed(4);
                frame();
            }
            client.RequestWeatherData(request, "frame");
            ASSERT_TRUE(settled());
            ASSERT_TRUE(framesUntil(waitShown)) << "the wait is told";
            EXPECT_EQ(statusText(), zuz::com::IEfbClient::kNotAnsweringText);
            if (c.autoUpdate) {
                // Taken before the clock moves; read afterwards, it could already include the
                // retry that the next wait is for.
                const std::size_t tried = adapter.published().size() + 1;
                time.advance(kUpdatePeriod);
                ASSERT_TRUE(adapter.waitForPublished(tried));
                ASSERT_TRUE(settled());
                // The automatic update asks for the same weather while the refusal still lasts. It
                // must join the waiting request and not start a new bound of its own.
                client.RequestWeatherData(request, "frame");
                ASSERT_TRUE(settled());
            }
            // Give-ups of earlier cycles are still in the count, so at this point it must be one
            // below the cycle number.
            EXPECT_EQ(failures.load(), cycle - 1) << "not given up before its bound";
            EXPECT_TRUE(waitShown()) << "the wait stays while the weather is tried";
            EXPECT_EQ(statusText(), zuz::com::IEfbClient::kNotAnsweringText);

            // Set from the start of the refusal, not added to the present time, so the update
            // period already passed does not count twice. One retry interval beyond the limit lets
            // a further try fall due after the bound.
            time.set(refusalStart + zuz::com::EfbClient::kRefusedRetryLimitSeconds +
                     zuz::com::EfbClient::kRefusedRetrySeconds);
            ASSERT_TRUE(framesUntil([&] { return failures.load() == cycle; })) << "the give-up is told";
            ASSERT_TRUE(settled());
            // Both signs of the wait must go, the popup and the status text. Either one left
            // standing would tell the crew that the weather is still being tried.
            ASSERT_TRUE(framesUntil([&] { return !waitShown() && statusText() == "hidden"; }))
                << "wait shown: " << waitShown() << ", status: " << statusText();
            EXPECT_EQ(failures.load(), cycle) << "once";
            EXPECT_EQ(manager.sender->values(), c.states[cycle - 1]);
            // Puts some time between two refusals, so that the next one has a bound of its own to
            // reach.
            time.advance(kUpdatePeriod);
        }
        // The thread ends before the listener is removed and its counter goes out of scope, so the
        // client can no longer report into them. The last frame handles what is still queued for
        // the screen.
        client.DestroyThread();
        hub.unregister("RequestFailed", listening);
        frame();
    }
}

// Calls the search directly, without any notification. It changes the given settings only when a
// periodic profile is found.
TEST_F(GuiManagerBaseDispatchTest, TheCurrentSettingsAreTheFirstPeriodicProfile) {
    struct Case {
        const char* name;
        bool withProfiles;
        std::map<std::string, WeatherProfile> profiles;
        std::string found;
        std::string line;
    };
    // In the last case key "a" is a once profile and is skipped, and "b" comes before "c", so
    // "B_1" is found although "C_1" is listed first.
    const Case cases[] = {
        {"no profile manager", false, {}, "kept", "profilesManager is nullptr in findCurrentSettings"},
        {"no periodic profile", true, {{"a", profileOf("O_1", "once")}}, "kept",
         "No assigned profile found for this flight, settings not modifed."},
        {"first periodic in key order", true,
         {{"c", profileOf("C_1", "periodic")}, {"a", profileOf("O_1", "once")}, {"b", profileOf("B_1", "periodic")}},
         "B_1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager.withProfiles = c.withProfiles;
        manager.profiles->profiles = c.profiles;
        start();
        // The id "kept" serves as a marker: finding it afterwards proves that the settings were
        // left alone.
        WeatherProfile settings = profileOf("kept", "periodic");

        controller->findCurrentSettings(settings);

        EXPECT_EQ(settings.profileId, c.found);
        if (!c.line.empty()) {
            EXPECT_EQ(linesReading(c.line), 1);
        }
    }
}

// The text must be an object in which both names are present and are strings. If one of them fails
// this, neither is taken over, so the dialog keeps two empty names and one line is logged.
TEST_F(GuiManagerBaseDispatchTest, AProfileRenameShowsBothNamesOrIsDroppedWhenMalformed) {
    // The rename notice belongs to the dispatcher's screen.
    setApplicationModeText("dispatcher");
    struct Case {
        const char* name;
        std::string text;
        bool shown;
    };
    const Case cases[] = {
        {"both names", R"json({"oldName":"Winter","newName":"Winter (2)"})json", true},
        {"empty object", "{}", false},
        {"an array", "[1]", false},
        {"not JSON", "oldName=Winter", false},
        {"a name that is no text", R"json({"oldName":1,"newName":"Winter (2)"})json", false},
        {"one name missing", R"json({"oldName":"Winter"})json", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();

        hub.notify("ProfileRename", c.text);
        frame();
        // A second frame would log the same line again if a malformed message stayed pending, and
        // the exact count below would notice it.
        frame();

        Gui::ProfileRenamedDialog& dialog = windows().getProfileRenamedDialog();
        EXPECT_EQ(isShown(dialog), c.shown);
        EXPECT_EQ(dialog.getOldName(), c.shown ? "Winter" : "");
        EXPECT_EQ(dialog.getNewName(), c.shown ? "Winter (2)" : "");
        EXPECT_EQ(linesReading("Invalid JSON message for duplicate profile renamed notification."), c.shown ? 0 : 1);
    }
}

// Button 6 passes on the active flight unchanged. Comparing the whole list proves that one request
// was made and for that flight.
TEST_F(GuiManagerBaseDispatchTest, TheCrewAsksTheDispatcherForTheProfileOfTheActiveFlight) {
    const zuz::com::UniqueFlight flight("KIV123", "2026-12-13", "0400", "EFHK");
    // Set before start(), so the flight is already active when the controller comes up.
    services.fplManager.setActiveFlight(flight);
    start();

    controller->ButtonPressed(6);

    EXPECT_EQ(manager.requested, std::vector<zuz::com::UniqueFlight>{flight});
}

// Buttons 7 and 8 read the window for one flight, 9 and 10 the one for many; within each pair the
// first assigns the profile once and the second periodically.
TEST_F(GuiManagerBaseDispatchTest, TheDispatcherAssignsTheSelectedProfileToTheChosenFlights) {
    setApplicationModeText("dispatcher");
    struct Case {
        const char* name;
        int button;
        std::vector<std::string> flights;
        std::string subType;
    };
    const Case cases[] = {
        {"one flight once", 7, {"KIV1_EFHK"}, "once"},
        {"one flight periodic", 8, {"KIV1_EFHK"}, "periodic"},
        {"many flights once", 9, {"KIV2_ESSA", "KIV3_EKCH"}, "once"},
        {"many flights periodic", 10, {"KIV2_ESSA", "KIV3_EKCH"}, "periodic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager.assigned.clear();
        start();
        // Both windows are filled, with different flights and messages, so an assignment that read
        // from the wrong one would show up.
        windows().getSendWeatherToOne().setTarget("KIV1_EFHK");
        windows().getSendWeatherToOne().getMessageGroup().setText("TO ONE");
        // Entered in reverse, while the expected list is in ascending order, so the flights must
        // come out sorted and not as typed.
        windows().getSendWeatherToMany().getFlightNumbersGroup().setFlightNumbers({"KIV3_EKCH", "KIV2_ESSA"});
        windows().getSendWeatherToMany().getMessageGroup().setText("TO MANY");

        controller->ButtonPressed(c.button);

        ASSERT_EQ(manager.assigned.size(), 1U);
        const zuz::com::AocProfileAssignment& sent = manager.assigned.front();
        EXPECT_EQ(sent.flightNumbers, c.flights);
        EXPECT_EQ(sent.profileSubType, c.subType);
        // This is the active profile's id as the manager gives it. Nothing is saved first, because
        // the settings are unmodified.
        EXPECT_EQ(sent.profileId, "ACTIVE_7");
        EXPECT_EQ(sent.infoMsg, c.button < 9 ? "TO ONE" : "TO MANY");
        EXPECT_TRUE(isShown(windows().getActionNeededDialog()));
    }
}

// The dialog tells the dispatcher to act on an assignment, so it must be withdrawn when that
// assignment fails. A failure of a different request must leave it standing.
TEST_F(GuiManagerBaseDispatchTest, ActionNeededFollowsOnlyAnAssignmentThatWentOut) {
    setApplicationModeText("dispatcher");
    struct Case {
        const char* name;
        bool connected;
        /// "RequestFailed" content after the send, none when empty.
        std::string failure;
        bool shown;
    };
    // The first line of the content names the request and an optional second line gives the
    // reason. "AocAssignProfile" must therefore be recognised both with and without a reason.
    const Case cases[] = {
        {"sent and not refused", true, "", true},
        {"not connected: it fails at once", false, "AocAssignProfile", false},
        {"refused after it went out", true, "AocAssignProfile\nno queue took it", false},
        {"another request failed", true, "FlightPlan", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the fixture's flag, which the controller reads through isClientReady.
        connected = c.connected;
        manager.assigned.clear();
        start();
        windows().getSendWeatherToOne().setTarget("KIV1_EFHK");

        controller->ButtonPressed(7);
        if (!c.failure.empty()) {
            hub.notify("RequestFailed", c.failure);
        }
        // Gives the controller time to handle the failure, and also checks that the dialog is
        // still there after several frames when nothing failed.
        for (int i = 0; i < 3; ++i) {
            frame();
        }

        // The assignment reaches the manager in all four cases, also without a connection; what
        // differs is whether the dialog remains.
        EXPECT_EQ(manager.assigned.size(), 1U);
        EXPECT_EQ(isShown(windows().getActionNeededDialog()), c.shown);
    }
}

TEST_F(GuiManagerBaseDispatchTest, UnsavedDispatcherSettingsAreAssignedOnlyWhenTheyCouldBeSaved) {
    setApplicationModeText("dispatcher");
    // Modified settings have to be saved as a profile before they can be assigned. The fake
    // returns no id for that save, so there is nothing to assign, and the dialog must not claim
    // otherwise.
    manager.profiles->modified = true;
    start();

    controller->ButtonPressed(10);

    EXPECT_TRUE(manager.assigned.empty());
    EXPECT_FALSE(isShown(windows().getActionNeededDialog()));
    EXPECT_EQ(linesReading("No profile to assign in dispatcherAssociateProfile"), 1);
}

TEST_F(GuiManagerBaseDispatchTest, MissingCollaboratorsAreLoggedAndChangeNothing) {
    struct Case {
        const char* name;
        bool withDispatcher;
        bool withProfiles;
        const char* mode;
        int button;
        std::string line;
    };
    // The two absences are tested apart: first the whole dispatch side, then only its profile
    // manager. Each leads to its own log line, which tells the maintainer which one was lacking.
    const Case cases[] = {
        {"no dispatcher for the profile request", false, true, "pilot", 6, "dispatcher is nuppltr in uplinkDispatcher"},
        {"no dispatcher for an assignment", false, true, "dispatcher", 7,
         "dispatcher is nullptr in dispatcherAssociateProfile"},
        {"no profile manager for an assignment", true, false, "dispatcher", 9,
         "profiles is nullptr in dispatcherAssociateProfile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Mode and flags are set before start(), so the controller runs under them from its first
        // frame.
        setApplicationModeText(c.mode);
        withDispatcher = c.withDispatcher;
        manager.withProfiles = c.withProfiles;
        manager.assigned.clear();
        start();

        controller->ButtonPressed(c.button);

        EXPECT_EQ(linesReading(c.line), 1);
        EXPECT_TRUE(manager.assigned.empty());
        // The list is not cleared between the cases, because no case may add a request to it.
        EXPECT_TRUE(manager.requested.empty());
    }
}

// Without a profile manager the settings can neither start nor stop a dispatch. The extra frame
// shows that the notification is used up and not tried and logged again.
TEST_F(GuiManagerBaseDispatchTest, SettingsWithoutAProfileManagerAreDroppedOnce) {
    manager.withProfiles = false;
    storePlan(isoText(time.now()), isoText(time.now() + kHours3));
    start();

    settingsArrive();
    frame();

    EXPECT_EQ(linesReading("profilesManager is nullptr in checkDispatcherSettingsReceived"), 1);
    EXPECT_TRUE(manager.calls.empty());
}

// A single uplink from the dispatcher is used once: declined it changes nothing stored, accepted it
// downloads its tiles and then gives the crew their own settings back.
TEST_F(GuiManagerBaseDispatchTest, ASingleUplinkIsUsedOnce) {
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "accepted" : "declined");
        storePlan(isoText(time.now()), isoText(time.now() + kHours3));
        WeatherProfile once = profileOf("B_1", "once");
        // One tile, different from the empty coverage below, so its trace can be followed through
        // both sets of settings.
        once.tiles = {zuz::com::TileIndexes(3, 4)};
        once.products = {WxProductCatalogue::getGroupKey(0)};
        manager.profiles->profiles = {{"b", once}};
        start();
        // Lives for one pass of the loop only, so the settings must let go of it at the end of the
        // pass, before it is destroyed.
        wxdltest::MemoryConfig config;
        WxDownloadSettings& settings = *controller->getWxDownloadSettings();
        settings.setConfigManager(&config);
        settings.currentSettings().connectionType = "Broadband";
        settings.currentSettings().coverage.assign(WxDownloadSettings::coverageTileCount, false);
        // Stores the crew's own settings first, so there is a known text to compare with after a
        // decline.
        settings.save();
        const std::string coverage = config.internet("Coverage");
        // Taken after start() because the downloader is shared by both passes; only the difference
        // counts.
        const std::size_t downloads = services.downloader.downloads.size();

        settingsArrive();
        Gui::ReceivedSettingsDialog& dialog = windows().getOnceReceivedSettingsDialog();
        ASSERT_TRUE(isShown(dialog));
        accept ? dialog.uplink() : dialog.cancel();

        if (!accept) {
            EXPECT_EQ(config.internet("Coverage"), coverage);
        }
        // The selector must be back on the crew's own settings, with their coverage still empty,
        // whether the uplink was accepted or not.
        EXPECT_TRUE(settings.getSelector());
        EXPECT_EQ(settings.currentSettings().coverage, std::vector<bool>(WxDownloadSettings::coverageTileCount, false));
        EXPECT_EQ(services.downloader.downloads.size(), downloads + (accept ? 1 : 0));
        // Switches currentSettings() to the other set, the one an accepted uplink writes its tiles
        // to.
        settings.setSelector(false);
        // Coverage may be empty if nothing was ever written to this set, and at() would throw
        // then, so the size is checked first.
        const bool tileWritten = !settings.currentSettings().coverage.empty() &&
                                 settings.currentSettings().coverage.at(
                                     static_cast<std::size_t>(WxDownloadSettings::coverageBit(3, 4)));
        EXPECT_EQ(tileWritten, accept);
        settings.setSelector(true);
        // Detaches the configuration that is about to go out of scope. The controller and its
        // settings live on until the next start().
        settings.setConfigManager(nullptr);
    }
}


// The flight's profile is asked at each load of its plan (a restore, then the sign-in), so the same answer can
// come twice; the second, after the crew answered the first, must not bring the dialogs back. The ground stamps
// a profile with the time of its assignment: a dispatcher who sends the same profile again, also after the crew
// declined it, is heard, and that sending answered twice is shown once.
TEST_F(GuiManagerBaseDispatchTest, DispatcherSettingsTheCrewHasSeenComeBackOnlyWhenSentAgainChangedOrAskedFor) {
    // One hour later than the time profileOf() puts in, which is enough to mark a profile as a new
    // sending with otherwise equal content.
    constexpr const char* kSentAgain = "2026-12-13 02:00:00";
    struct Case {
        const char* name;
        // Some of these changes capture by reference, which a plain function pointer could not
        // hold.
        std::function<void(WeatherProfile& once, WeatherProfile& periodic)> change;
        bool crewAsks;
        bool onceShown;
        bool periodicShown;
        bool delayShown;
        std::vector<std::string> states;
    };
    // When both come back, the single uplink is shown first, the delay window appears and the
    // periodic dialog waits, though "A_3" is reported at once. When only the periodic one comes
    // back, its dialog opens directly. The single uplink alone causes no state.
    const Case cases[] = {
        {"the same answer twice", [](WeatherProfile&, WeatherProfile&) {}, false, false, false, false, {}},
        {"both sent again",
         [&](WeatherProfile& once, WeatherProfile& periodic) {
             once.createdAt = kSentAgain;
             periodic.createdAt = kSentAgain;
         },
         false, true, false, true, {"A_3"}},
        {"the single uplink sent again", [&](WeatherProfile& once, WeatherProfile&) { once.createdAt = kSentAgain; },
         false, true, false, false, {}},
        {"the periodic settings sent again",
         [&](WeatherProfile&, WeatherProfile& periodic) { periodic.createdAt = kSentAgain; }, false, false, true,
         false, {"A_3"}},
        {"other weather under the same stamp",
         [](WeatherProfile& once, WeatherProfile&) { once.products = {WxProductCatalogue::getGroupKey(1)}; }, false,
         true, false, false, {}},
        {"another message under the same stamp",
         [](WeatherProfile& once, WeatherProfile&) { once.infoMessage = "again"; }, false, true, false, false, {}},
        {"another interval under the same stamp",
         [](WeatherProfile&, WeatherProfile& periodic) { periodic.periodicMinutes = 45; }, false, false, true, false,
         {"A_3"}},
        {"the crew asked the dispatcher", [](WeatherProfile&, WeatherProfile&) {}, true, true, false, true, {"A_3"}},
    };
    for (const Case& c : cases) {
        // Each case runs with both answers, since a declined profile has to be remembered just as
        // an accepted one is.
        for (const bool accept : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (accept ? ", taken" : ", declined"));
            storePlan(isoText(time.now()), isoText(time.now() + kHours3));
            WeatherProfile once = profileOf("B_1", "once");
            WeatherProfile periodic = profileOf("A_1", "periodic");
            manager.profiles->profiles = {{"a", periodic}, {"b", once}};
            start();
            settingsArrive();
            Gui::ReceivedSettingsDialog& onceDialog = windows().getOnceReceivedSettingsDialog();
            Gui::ReceivedSettingsDialog& periodicDialog = windows().getPeriodicReceivedSettingsDialog();
            // The crew answers whatever is shown, the single uplink first, as it is asked.
            const auto answerShown = [&] {
                // The once dialog comes first because answering it can bring up the waiting
                // periodic one, which the second check then answers in the same call.
                if (isShown(onceDialog)) {
                    accept ? onceDialog.uplink() : onceDialog.cancel();
                    ASSERT_FALSE(isShown(onceDialog));
                }
                if (isShown(periodicDialog)) {
                    accept ? periodicDialog.uplink() : periodicDialog.cancel();
                    ASSERT_FALSE(isShown(periodicDialog));
                }
                // Hidden by hand, so that a delay window seen later must have been opened by the
                // next settings.
                windows().getDelayModalWindow().hide();
            };
            ASSERT_TRUE(isShown(onceDialog));
            answerShown();
            // A request by the crew lifts the memory of what they have seen, so even an identical
            // answer must open the dialogs again.
            if (c.crewAsks) {
                controller->ButtonPressed(6);
            }
            c.change(once, periodic);
            // The manager holds copies, so the changed profiles take effect only once they are
            // assigned again.
            manager.profiles->profiles = {{"a", periodic}, {"b", once}};
            // Cleared after the crew's answers, which may add states of their own, so the list
            // covers just the second arrival.
            manager.sender->states.clear();

            settingsArrive();

            EXPECT_EQ(isShown(onceDialog), c.onceShown);
            EXPECT_EQ(isShown(periodicDialog), c.periodicShown);
            EXPECT_EQ(isShown(windows().getDelayModalWindow()), c.delayShown);
            EXPECT_EQ(manager.sender->values(), c.states);

            // What was shown, answered and then answered again by the ground, stays answered.
            answerShown();
            manager.sender->states.clear();
            settingsArrive();
            EXPECT_FALSE(isShown(onceDialog));
            EXPECT_FALSE(isShown(periodicDialog));
            EXPECT_FALSE(isShown(windows().getDelayModalWindow()));
            EXPECT_EQ(manager.sender->values(), std::vector<std::string>{});
        }
    }
}

TEST_F(GuiManagerBaseDispatchTest, TheRenameWarningQuotesBothNamesAndShowsAgainAfterOk) {
    start();  // crew mode: the warning is shown all the same
    // Out of the way of the warning: the dialogs the start queues, one after the other.
    for (bool any = true; any;) {
        any = false;
        for (Gui::Window* child : windows().children()) {
            if (child->isVisible() && dynamic_cast<Gui::ModalWindow*>(child) != nullptr) {
                child->hide();
                any = true;
            }
        }
        frame();
    }

    // An empty name is still a valid text and is quoted as "", unlike an absent name, which makes
    // the message malformed.
    hub.notify("ProfileRename", R"json({"oldName":"","newName":"new"})json");
    frame();
    frame();
    Gui::ProfileRenamedDialog& dialog = windows().getProfileRenamedDialog();
    // Needs real visibility, not just a place in the queue, because the dialog is about to be
    // clicked.
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.getTitle(), "Warning");
    EXPECT_EQ(dialog.getMessage(),
              "There has been another profile saved at the same time with the same name. Your profile has been "
              "renamed from \"\" to \"new\".");

    const Gui::TextButton& ok = *dialog.getButtons().front();
    // Clicks the middle of the button through the window manager, so the press takes the same way
    // as a user's.
    kivtest::GuiDriver(windows()).click((ok.left() + ok.right()) / 2, (ok.top() + ok.bottom()) / 2);
    frame();
    EXPECT_FALSE(isShown(dialog));

    // Other names in the second message show that the dialog opens again after OK and that its
    // text is built anew, not kept from the first time.
    hub.notify("ProfileRename", R"json({"oldName":"Winter","newName":"Winter (2)"})json");
    frame();
    frame();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.getMessage().find("from \"Winter\" to \"Winter (2)\"."), std::string::npos);
}

}  // namespace
