/*
 * Runs a real DispatcherManager and a real NotificationManager against a recording client, storage
 * and plan manager. Tests push events in as notifications, as direct calls or as reply messages,
 * then check what reached the client, which notifications came out and what was logged. Work that
 * the manager hands to its own threads is awaited with a bound before it is checked, while effects
 * on the calling thread are checked at once. The fixture wires the services before activation,
 * because activation throws when the client or the notification manager is missing.
 */
#include "PeltoCore/PeltoSer/include/JsonProps.h"
#include "framework/notifications/NotificationManager.h"
#include "messaging/payloads/DispatcherPayloads.h"
#include "services/dispatcher/DispatcherManager.h"
#include "services/dispatcher/IAircraftStatusMsg.h"
#include "services/dispatcher/IProfilesManager.h"
#include "tests/services/dispatcher/DispatcherFakes.h"
#include "tests/services/dispatcher/DispatcherPayloadBuilder.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {

using dispatcher::DispatcherManager;
using namespace std::chrono_literals;

/// Records the notifications of the names it listens to, through a real manager.
class Listener {
public:
    // The callbacks capture this and are not unregistered here, so the listener must stay in place
    // for as long as one of its names may be notified.
    Listener(zuz::NotificationManager& manager, const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            manager.registerListener(name, [this](const std::string& type, const std::string& content) {
                std::lock_guard lock(mMutex);
                mEntries.emplace_back(type, content);
            });
        }
    }
    // Keeps the order of arrival. A notification with empty content still gives an entry, so {""}
    // means heard once and an empty vector means never heard.
    std::vector<std::string> contents(const std::string& type) const {
        std::lock_guard lock(mMutex);
        std::vector<std::string> out;
        for (const auto& [name, content] : mEntries) {
            if (name == type) out.push_back(content);
        }
        return out;
    }

private:
    mutable std::mutex mMutex;
    std::vector<std::pair<std::string, std::string>> mEntries;
};

using kivtest::eventually;

// The value must match exactly, and an empty value is a real search: it finds the state sent when
// dispatch ends.
bool hasDispatchState(const std::vector<zuz::com::AocEfbStateNotificationList>& lists, const std::string& value) {
    for (const auto& list : lists) {
        for (const auto& state : list.notifications) {
            if (state.type == "dispatch" && state.value == value) return true;
        }
    }
    return false;
}

class DispatcherManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Shortens the periods so that the tests need not wait real seconds: at 1000 microseconds
        // for each second, a period of 60 lasts 60 milliseconds.
        manager.mMicrosPerPeriodSecond = 1000;
        manager.setEfbClient(&client);
        manager.setNotificationManager(&notifications);
        manager.setFplManager(&fplManager);
        manager.setFlightPlanStorage(&storage);
    }
    // Stops the workers while the fakes they call still exist. Some tests have deactivated
    // already, so a second deactivation has to be harmless.
    void TearDown() override { manager.deactivate(); }

    // Without an argument the properties are empty and the defaults apply. The pointer refers to
    // the caller's argument or a temporary, so it is good for the duration of this call.
    void activate(const zuz::ServiceProperties& properties = zuz::ServiceProperties()) {
        manager.activate(&properties);
    }

    /// The ground service answers a send with the ids it took.
    void acknowledge(const zuz::com::AocFlightProfiles& sent) {
        zuz::com::AocFlightProfiles ack;
        // Only the id is filled in, since an acknowledgement names the rows and does not carry
        // their content.
        for (const auto& item : sent.profiles) ack.profiles.emplace_back(item.pid, "", "", "", "", "", "", "");
        zuz::com::JsonDocument document;
        document.SetObject();
        // The payload is written by the same encoder family the program uses, so the test does not
        // hold a second copy of the format.
        zuz::com::AppendAocProfiles(document, ack, document.GetAllocator());
        manager.ProcessAocSettingsPushAck(&client, kivtest::replyWith(26, zuz::com::JsonToString(document)));
    }

    kivtest::TempDir dir;
    zuz::NotificationManager notifications;
    Listener listener{notifications, {"DispatcherSettingsReceived", "DispatcherProfileList"}};
    kivtest::FakeDispatcherEfbClient client;
    kivtest::FakeFlightPlanStorage storage;
    // Declared after the storage because it takes a reference to it while being constructed.
    kivtest::FakeFplManager fplManager{storage};
    // Declared last and therefore destroyed first, while the client, the storage and the
    // notification manager it points to are still alive.
    DispatcherManager manager;
};

// Uses no fixture, because the fixture would supply the very services whose absence is tested.
TEST(DispatcherManagerActivationTest, RequiredServicesMissingThrowAndCreateNothing) {
    kivtest::CapturingLogWriter log;
    zuz::NotificationManager notifications;
    kivtest::FakeDispatcherEfbClient client;
    DispatcherManager manager;
    // Only the client is missing now, so the exception can come from no other check. The text is
    // compared too, which is why a try block stands here and not EXPECT_THROW.
    manager.setNotificationManager(&notifications);
    try {
        manager.activate(nullptr);
        FAIL() << "activation without an EFB client";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "DispatcherManager::activate - efbClient is null.");
    }
    // A failed activation must leave no half-built components behind, so both getters still answer
    // null.
    EXPECT_EQ(manager.getProfilesManager(), nullptr);
    EXPECT_EQ(manager.getAircraftStatusMsg(), nullptr);
    // Swaps which service is missing, so that activation passes the client check and fails on the
    // other one.
    manager.unsetNotificationManager();
    manager.setEfbClient(&client);
    EXPECT_THROW(manager.activate(nullptr), std::runtime_error);
    EXPECT_TRUE(log.contains("DispatcherManager::activate - notificationManager is null."));
    // Without a status component the question is answered with false and logged, not thrown.
    EXPECT_FALSE(manager.isDispatched());
    EXPECT_TRUE(log.contains("DispatcherManager::isDispatched - aircraftStatusMsg is nullptr."));

    // Replies before activation are logged, never thrown back at the client.
    manager.ProcessAocSettingsData(&client, kivtest::replyWith(24, "{}"));
    manager.ProcessFlightsData(&client, kivtest::replyWith(31, "{}"));
    EXPECT_TRUE(log.contains("profilesManager not initialized"));
    EXPECT_TRUE(log.contains("aircraftsAndFlights not initialized"));
}

TEST_F(DispatcherManagerTest, PeriodsResetAsAGroupOnATypeError) {
    kivtest::CapturingLogWriter log;
    // One period is given and the three others keep their defaults of 300, 300 and 20.
    activate({{"updatesPeriod", zuz::ServiceProperties{{"aircraftsAndFlightsSec", 30}}}});
    EXPECT_EQ(manager.aircraftsAndFlightsSec(), 30);
    EXPECT_EQ(manager.flightPlanNumbersSec(), 300);
    EXPECT_EQ(manager.profilesManagerSec(), 300);
    EXPECT_EQ(manager.aircraftStatusMsgSec(), 20);
    manager.deactivate();

    // The 30 is valid by itself, but the text in the same group spoils the whole group, so the
    // period reads 60 below and not 30.
    activate({{"updatesPeriod", zuz::ServiceProperties{{"aircraftsAndFlightsSec", 30},
                                                       {"profilesManagerSec", std::string("soon")}}}});
    EXPECT_EQ(manager.aircraftsAndFlightsSec(), 60);
    EXPECT_EQ(manager.profilesManagerSec(), 300);
    EXPECT_TRUE(log.contains("Exception while parsing activate props: '"));
    EXPECT_TRUE(log.contains("' - reset to default"));

    // The manager is still active here, which is why the log also mentions a load handle that is
    // not 0. A wrong type in this group is reported under its own name and does not keep the
    // components from existing.
    activate({{"aircraftsAndFlights", zuz::ServiceProperties{{"trackFlightsBeforeNowSec", std::string("x")}}}});
    EXPECT_TRUE(log.contains("Exception while parsing activate props (aircraftsAndFlights): '"));
    EXPECT_TRUE(log.contains("DispatcherManager::activate - flightPlanLoadHandle not 0."));
    EXPECT_NE(manager.getProfilesManager(), nullptr);
}

TEST_F(DispatcherManagerTest, TheShippedPropertyFileGivesTheDefaultPeriods) {
    kivtest::CapturingLogWriter log;
    zuz::ServiceProperties properties;
    // Reads the file from the source tree, so a change to it that departs from the defaults fails
    // here.
    zuz::readPropertiesFromJsonFile(kivtest::sourceDir() + "/configurations/dispatcher__DispatcherManager.json",
                                    properties);
    activate(properties);
    EXPECT_EQ(manager.aircraftsAndFlightsSec(), 60);
    EXPECT_EQ(manager.flightPlanNumbersSec(), 300);
    EXPECT_EQ(manager.profilesManagerSec(), 300);
    EXPECT_EQ(manager.aircraftStatusMsgSec(), 20);
    // A file that failed to parse would also end in the default periods and pass the comparisons
    // above; the absence of this message shows that the values were really read.
    EXPECT_FALSE(log.contains("reset to default"));
    EXPECT_EQ(manager.getAircraftsAndFlights()->getObservedPositionExpirationSec(), 1800);
}

TEST_F(DispatcherManagerTest, AFlightPlanChangeOnTheAircraftEndsDispatchAndAsksForItsProfile) {
    activate();
    activate();  // a second activation keeps the one listener
    manager.setMode(1);
    fplManager.setActiveFlight(zuz::com::UniqueFlight("XX1", "2026-12-10", "1200", "EFHK"));
    // Taken as a baseline after activation, so work launched earlier does not disturb the
    // comparison.
    const std::size_t launched = manager.oneShotsLaunched();
    notifications.notify("FlightPlan changed-any", "");
    // Listeners run on the notifying thread: off the aircraft, no work was handed to a thread.
    EXPECT_EQ(manager.oneShotsLaunched(), launched);
    EXPECT_TRUE(client.profileRequests().empty());
    // Takes the active flight away again, so that the dispatch below starts without one.
    fplManager.setActiveFlight(zuz::com::UniqueFlight());

    manager.setMode(2);
    // The text given here is shown as the plan notification and marks the aircraft as dispatched.
    manager.startDispatch("dispatch me");
    EXPECT_TRUE(manager.isDispatched());
    EXPECT_EQ(fplManager.fplnNotifications(), std::vector<std::string>{"dispatch me"});
    // The state is sent from another thread, so it is polled for. With no active flight its value
    // is the bare separators of the key.
    ASSERT_TRUE(eventually([&] { return hasDispatchState(client.sentStates(), "___"); }))
        << "no active plan: the flight key of four empty parts";

    fplManager.setActiveFlight(zuz::com::UniqueFlight("AB123", "2026-12-10", "1200", "EFHK"));
    notifications.notify("FlightPlan changed-any", "");
    // Waiting for the request comes first. The checks after it do not wait, so they also require
    // that dispatch has ended by the time the request goes out.
    ASSERT_TRUE(client.waitUntil([](const auto& c) { return c.profileRequestCountLocked(); }, 1));
    EXPECT_FALSE(manager.isDispatched());
    EXPECT_TRUE(hasDispatchState(client.sentStates(), ""));
    // Ending dispatch replaces the shown text with an empty one, which is the second entry.
    EXPECT_EQ(fplManager.fplnNotifications(), (std::vector<std::string>{"dispatch me", ""}));
    const auto requests = client.profileRequests();
    // Two activations and one plan change give a single request; a listener registered twice would
    // ask twice.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].profiles.FlightId, "AB123");
}

TEST_F(DispatcherManagerTest, AnotherFlightDoesNotSendAgainWhatTheEarlierOneSent) {
    manager.setMode(2);
    activate();
    fplManager.setActiveFlight(zuz::com::UniqueFlight("AB123", "2026-12-10", "1200", "EFHK"));
    notifications.notify("FlightPlan changed-any", "");
    ASSERT_TRUE(client.waitUntil([](const auto& c) { return c.profileRequestCountLocked(); }, 1));
    manager.getAircraftStatusMsg()->addState(zuz::com::AocEfbStateNotification("profile", "", "P1_3", 11, 11));
    // No wait is needed, because addState reaches the client before it returns.
    ASSERT_EQ(client.sentStates().size(), 1u);

    fplManager.setActiveFlight(zuz::com::UniqueFlight("CD456", "2026-12-11", "0800", "ESSA"));
    notifications.notify("FlightPlan changed-any", "");
    // The count runs over the whole test, so 2 means that the second flight has asked for its own
    // profile.
    ASSERT_TRUE(client.waitUntil([](const auto& c) { return c.profileRequestCountLocked(); }, 2));
    // A state message is lost with the connection on the second flight, before it sent any state of its own.
    client.ready = false;
    // The failure is reported while the client is not ready, so nothing can be sent again on the
    // spot and any retry is left for the connection notice.
    notifications.notify("RequestFailed", "AocEfbStateNotification");
    client.ready = true;
    // The client is ready again before this notice, so a leftover state would go out now and raise
    // the count to 2.
    notifications.notify("Connection", "ESTABLISHED");
    EXPECT_EQ(client.sentStates().size(), 1u) << "the first flight's profile state went out on the second";
}

TEST_F(DispatcherManagerTest, DispatchStartsAndStopsTheStatusSender) {
    manager.setMode(2);  // before activation: the sender made then is enabled
    activate();
    EXPECT_FALSE(manager.isDispatched());
    fplManager.setActiveFlight(zuz::com::UniqueFlight("AB123", "2026-12-10", "1200", "EFHK"));
    manager.startDispatch("yes");
    EXPECT_EQ(manager.getAircraftStatusMsg()->getDispatchedFlight(), "yes");
    // The value is the key of the active flight, built by the plan manager, and not the text
    // passed to startDispatch.
    ASSERT_TRUE(eventually([&] { return hasDispatchState(client.sentStates(), "AB123_EFHK_2026-12-10_1200"); }));
    manager.stopDispatch();
    EXPECT_FALSE(manager.isDispatched());
    // Checked without waiting: the empty state has to be sent before stopDispatch returns.
    EXPECT_TRUE(hasDispatchState(client.sentStates(), ""));
}

TEST_F(DispatcherManagerTest, ProfileRequestsAssignmentsAndSettingsReplies) {
    kivtest::CapturingLogWriter log;
    activate();
    // Drops the lines written by activation, so the loop over levels below judges the profile
    // request alone.
    log.clear();
    manager.requestProfile(zuz::com::UniqueFlight());
    EXPECT_TRUE(log.contains("flightIdentification.flightId is empty"));
    for (const auto& line : log.lines()) {
        // Higher levels are less severe, and the comparison is strict, so even an informational
        // line would fail.
        EXPECT_GT(line.level, zuz::LOG_INFO) << "no flight selected is no error: " << line.text;
    }
    EXPECT_TRUE(client.profileRequests().empty());

    zuz::com::AocProfileAssignment assignment;
    assignment.profileId = "p1";
    manager.assignProfile(assignment);
    // The assignment is passed on within the call, so it can be read straight away.
    ASSERT_EQ(client.assignments().size(), 1u);
    EXPECT_EQ(client.assignments()[0].profileId, "p1");

    // The profile itself is JSON text inside a JSON string, hence the escaped quotes. Its id
    // appears both in the row and in that inner text.
    const std::string payload =
        R"({"AocProfiles":{"List":[{"pid":"g1","name":"G","type":"wx","data":"{\"profileId\":\"g1\",\"name\":\"G\"}"}],"Dispatched":"False"}})";
    manager.ProcessAocSettingsData(&client, kivtest::replyWith(24, payload));
    // Listeners get the payload exactly as it came, not a version written anew.
    EXPECT_EQ(listener.contents("DispatcherSettingsReceived"), std::vector<std::string>{payload});
    WeatherProfile profile;
    // The same reply also fills the profiles manager, where the row is found under its id.
    EXPECT_TRUE(manager.getProfilesManager()->getProfile("g1", profile));
}

TEST_F(DispatcherManagerTest, EachListTakenIsAnnouncedAndAReplyThatCannotBeReadIsNot) {
    // A listener of its own is needed, because the fixture's one does not hear these two names.
    Listener lists{notifications, {dispatcher::kFlightListReceived, dispatcher::kFlightPlansReceived}};
    activate();
    kivtest::TestFlight flight;
    flight.flight = zuz::com::UniqueFlight("KV101", "20261210", "1200", "EFHK");
    const zuz::com::TimeRange range(1796900000, 1796910000);
    struct Case {
        const char* name;
        bool flightList;
        std::string payload;
    };
    // The order matters, since the expected announcements add up from case to case.
    const std::vector<Case> cases = {
        {"a flight list", true, kivtest::flightListPayload({flight}, range, 1)},
        {"not a flight list", true, "{broken"},
        // No flights in the window is a list all the same.
        {"an empty flight list", true, kivtest::flightListPayload({}, range, 2)},
        {"a flight numbers list", false, kivtest::flightPlanListPayload({}, 1)},
        {"not a flight numbers list", false, "{broken"},
    };
    // What each name should have delivered so far. After the five cases in turn the flight lists
    // number 1, 1, 2, 2, 2 and the number lists 0, 0, 0, 1, 1.
    std::vector<std::string> flightLists;
    std::vector<std::string> numberLists;
    for (const Case& c : cases) {
        if (c.flightList) {
            manager.ProcessFlightsData(&client, kivtest::replyWith(31, c.payload));
        } else {
            manager.ProcessFlightPlansData(&client, kivtest::replyWith(33, c.payload));
        }
        const bool read = c.payload != "{broken";
        // Adds an empty string to the matching list, because the announcement carries no content.
        if (read) (c.flightList ? flightLists : numberLists).emplace_back();
        // Both names are checked after each case, so a reply announced under the wrong name fails
        // as well.
        EXPECT_EQ(lists.contents(dispatcher::kFlightListReceived), flightLists) << c.name;
        EXPECT_EQ(lists.contents(dispatcher::kFlightPlansReceived), numberLists) << c.name;
    }
}

TEST_F(DispatcherManagerTest, ASentProfileIsAcknowledgedThroughTheDelegate) {
    activate();
    const auto profiles = manager.getProfilesManager();
    // The profiles live in a database file in the temporary directory, so each run starts without
    // rows.
    ASSERT_TRUE(profiles->load((dir / "profiles.sqlite3").string()));
    WeatherProfile profile("Mine");
    // Adding a profile sends it at once, which gives the first send below.
    const std::string id = profiles->addProfile(profile);
    ASSERT_EQ(client.profileSends().size(), 1u);

    acknowledge(client.profileSends()[0]);

    // A pass with nothing left to acknowledge still sends a message, so the count goes to 2 and
    // the emptiness of the second list is the proof.
    profiles->sendProfiles();
    ASSERT_EQ(client.profileSends().size(), 2u);
    EXPECT_TRUE(client.profileSends()[1].profiles.empty()) << "acknowledged rows are not sent again";
    EXPECT_FALSE(id.empty());
}

TEST_F(DispatcherManagerTest, ARefusedSendOfProfilesIsToldOnlyWhileProfilesChangedHereAwaitTheirAcknowledgement) {
    Listener told{notifications,
                  {dispatcher::kProfilesNotSentNotification, dispatcher::kProfilesAcknowledgedNotification}};
    activate();
    const auto profiles = manager.getProfilesManager();
    ASSERT_TRUE(profiles->load((dir / "profiles.sqlite3").string()));
    // The content is the name of the request, a line break and the reason. The reason is what
    // separates a refusal from a request lost with the connection.
    const std::string refused = "SendAocProfiles\nthe broker refused it";

    // The pass sends what is not acknowledged, here none: nothing is lost.
    notifications.notify("RequestFailed", refused);
    EXPECT_TRUE(told.contents(dispatcher::kProfilesNotSentNotification).empty());

    WeatherProfile profile("Mine");
    // From here on one changed profile awaits its acknowledgement, so the same refusal now has to
    // be told.
    profiles->addProfile(profile);
    ASSERT_EQ(client.profileSends().size(), 1u);
    notifications.notify("RequestFailed", refused);
    // Lost with the connection, whose own notice tells; other requests are not the profiles'.
    notifications.notify("RequestFailed", "SendAocProfiles");
    notifications.notify("RequestFailed", "SendAocProfileRequest\nthe broker refused it");
    // Three failures were notified and one is told: the second has no reason and the third names
    // another request.
    EXPECT_EQ(told.contents(dispatcher::kProfilesNotSentNotification), std::vector<std::string>{refused});

    acknowledge(client.profileSends()[0]);
    // The acknowledgement of the last waiting profile is announced once, with empty content.
    EXPECT_EQ(told.contents(dispatcher::kProfilesAcknowledgedNotification), std::vector<std::string>{""});
    notifications.notify("RequestFailed", refused);
    // The earlier entry stays, so a count of 1 means that the latest refusal added nothing.
    EXPECT_EQ(told.contents(dispatcher::kProfilesNotSentNotification).size(), 1u) << "all acknowledged now";
}

TEST_F(DispatcherManagerTest, StartAndStopRepeatedQuicklyTakeEffectInOrderWithoutDeadlock) {
    activate();
    // Starts and stops follow each other without a pause, so a stop can arrive while the start
    // before it is still at work.
    for (int i = 0; i < 25; ++i) {
        manager.startAutoUpdate();
        manager.stopAutoUpdate();
    }
    manager.startAutoUpdate();
    // The last call before this was a start, so all three kinds of request must appear. A stop
    // that overtook it would let one of these waits run out.
    ASSERT_TRUE(client.waitUntil([](const auto& c) { return c.flightRequestCountLocked(); }, 1));
    ASSERT_TRUE(client.waitUntil([](const auto& c) { return c.flightPlanRequestCountLocked(); }, 1));
    ASSERT_TRUE(client.waitUntil([](const auto& c) { return c.profileRequestCountLocked(); }, 1));
    for (int i = 0; i < 10; ++i) {
        manager.stopAutoUpdate();
        manager.startAutoUpdate();
    }
    manager.stopAutoUpdate();
    // Replies keep arriving on another thread meanwhile.
    std::atomic<bool> replying{true};
    // Replies take another path into the manager than the starts and stops, so locks taken in a
    // different order would show here as a hang. The thread runs on through deactivation and thus
    // also meets a manager without components.
    std::thread replies([&] {
        const std::string payload = R"({"AocProfiles":{"List":[],"Dispatched":"False"}})";
        while (replying.load()) {
            manager.ProcessAocSettingsData(&client, kivtest::replyWith(24, payload));
            manager.ProcessAocSettingsPushAck(&client, kivtest::replyWith(26, payload));
            manager.ProcessFlightsData(&client, kivtest::replyWith(31, "{}"));
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < 10; ++i) {
        manager.startAutoUpdate();
        manager.stopAutoUpdate();
    }
    // Held weakly, because a strong pointer here would keep the component alive and make the check
    // for its end fail.
    const std::weak_ptr<flight::IAircraftsAndFlights> flights = manager.getAircraftsAndFlights();
    // Deactivation while starters and stoppers may still run.
    manager.deactivate();
    // An expectation and not an assertion: leaving the test here with the reply thread unjoined
    // would terminate the program.
    EXPECT_EQ(manager.getProfilesManager(), nullptr);
    // Has to come before the join, which would otherwise wait for a loop that does not end.
    replying = false;
    replies.join();
    // A component joins its workers as it goes: once it is gone, none can ask any more.
    EXPECT_TRUE(flights.expired()) << "no worker outlives deactivation";
    manager.startAutoUpdate();  // without components: logged, no crash
}

}  // namespace
