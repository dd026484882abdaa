/*
 * Drives the flight store through decoded replies and checks what it keeps, reports, requests and
 * predicts. Replies are handed straight to the store, so events and stored flights can be read as
 * soon as the call returns, and fakes record what the store asks of its client, plan manager and
 * prediction objects. A second group calls the static folding of status notifications directly,
 * without a store. The poller test is the one that runs the store's own timing, with the length of
 * a second scaled down.
 */
#include "services/dispatcher/AircraftsAndFlights.h"

#include "services/dispatcher/FlightKeys.h"
#include "tests/services/dispatcher/DispatcherFakes.h"
#include "tests/services/dispatcher/DispatcherPayloadBuilder.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeTime.h"

#include <gtest/gtest.h>

namespace flight {
namespace {

using kivtest::TestFlight;
using zuz::com::AocEfbStateNotification;
using zuz::com::UniqueFlight;

// As UTC Unix seconds this is the same moment as the date and time that flightOf gives its
// flights. The fake clock starts here, so the times below are offsets from it.
constexpr std::int64_t kNow = 1796904000;

TestFlight flightOf(const std::string& id, const std::string& raw = "(FPL-PLAN)") {
    TestFlight test;
    test.flight = UniqueFlight(id, "20261210", "1200", "EFHK");
    test.raw = raw;
    return test;
}

// Builds the key the store derives from a flight made by flightOf; "A" gives
// "A_EFHK_20261210_1200". Both helpers must use the same airport, date and time, or lookups miss.
std::string keyOf(const std::string& id) { return id + "_EFHK_20261210_1200"; }

class AircraftsAndFlightsTest : public ::testing::Test {
protected:
    // The factory lambda hands each new prediction object the shared log, so a test can count
    // objects and plans across flights.
    AircraftsAndFlightsTest()
        : fplManager(storage),
          store(&fplManager, &storage, &client, AircraftsAndFlights::Settings(),
                [this] { return std::make_unique<kivtest::FakeAircraftUtils>(predictions); }) {
        store.addObserver(&observer);
    }

    // The default range spans 100 seconds on each side of kNow. Only the tests about requests
    // depend on the range and the last update.
    void reply(const std::vector<TestFlight>& flights, std::int64_t lastUpdate = kNow,
               zuz::com::TimeRange range = zuz::com::TimeRange(kNow - 100, kNow + 100)) {
        store.processReceivedData(kivtest::replyWith(31, kivtest::flightListPayload(flights, range, lastUpdate)));
    }

    kivtest::FakeTime clock{kNow};
    kivtest::CapturingLogWriter log;
    kivtest::FakeDispatcherEfbClient client;
    kivtest::FakeFlightPlanStorage storage;
    kivtest::FakeFplManager fplManager;
    kivtest::FakePredictionLog predictions;
    kivtest::RecordingStoreObserver observer;
    // Declared last so that it is built after the fakes it points to and destroyed before them.
    AircraftsAndFlights store;
};

TEST_F(AircraftsAndFlightsTest, EachReplyReplacesTheListAndReportsUpdatedThenRemovedFlights) {
    reply({flightOf("A"), flightOf("C")});
    EXPECT_EQ(observer.take(), (std::vector<std::string>{"+" + keyOf("A"), "+" + keyOf("C")}));

    // A is unchanged but is reported as updated again, since each flight in a reply counts as an
    // update. C is missing from this reply, and its removal comes after the updates.
    reply({flightOf("A"), flightOf("B")});
    EXPECT_EQ(observer.take(), (std::vector<std::string>{"+" + keyOf("A"), "+" + keyOf("B"), "-" + keyOf("C")}));
    // The old content shows that getFlightKeys replaces the vector and does not append to it.
    std::vector<std::string> keys{"left over"};
    store.getFlightKeys(keys);
    EXPECT_EQ(keys, (std::vector<std::string>{keyOf("A"), keyOf("B")}));

    FlightEntry flight;
    ASSERT_TRUE(store.getFlight(keyOf("B"), flight));
    EXPECT_EQ(flight.flightPlan.key, keyOf("B"));
    EXPECT_EQ(flight.flightPlan.rawData, "(FPL-PLAN)");
    EXPECT_EQ(flight.tailNumber, "OH-LVA");
    EXPECT_TRUE(flight.statusNotifications.empty());
    EXPECT_FALSE(store.getFlight(keyOf("C"), flight));
    EXPECT_EQ(fplManager.calls().back(), std::make_pair(std::string("(FPL-PLAN)"), keyOf("B")));
}

TEST_F(AircraftsAndFlightsTest, AFlightWhosePlanDoesNotParseIsDroppedAndReportedRemoved) {
    reply({flightOf("A"), flightOf("B")});
    observer.take();
    // B is still in the reply, but its new text fails to parse. The old entry is not kept as a
    // fallback, so observers see a removal.
    reply({flightOf("A"), flightOf("B", "garbage")});
    EXPECT_EQ(observer.take(), (std::vector<std::string>{"+" + keyOf("A"), "-" + keyOf("B")}));
    FlightEntry flight;
    EXPECT_FALSE(store.getFlight(keyOf("B"), flight));
}

TEST_F(AircraftsAndFlightsTest, AFlightWithoutPlanIsStoredWithoutParsing) {
    // Empty plan text is not a parse failure: the flight is kept, the plan manager is not called,
    // and only the plan lookup fails.
    reply({flightOf("A", "")});
    FlightEntry flight;
    EXPECT_TRUE(store.getFlight(keyOf("A"), flight));
    EXPECT_TRUE(fplManager.calls().empty());
    TFlightPlanElements plan;
    EXPECT_FALSE(store.getFlightPlan(keyOf("A"), plan));
}

TEST_F(AircraftsAndFlightsTest, AnUndecodableReplyChangesNothing) {
    // The last update of 500 differs from the default, so the request at the end can prove that
    // the failed reply did not overwrite it.
    reply({flightOf("A")}, 500);
    store.processReceivedData(kivtest::replyWith(31, "not json"));
    EXPECT_TRUE(log.contains("AircraftsAndFlights::processReceivedData: DecodeFlightList failed."));
    std::vector<std::string> keys;
    store.getFlightKeys(keys);
    EXPECT_EQ(keys.size(), 1u);
    store.requestFlights();
    EXPECT_EQ(client.flightRequests().back().lastUpdate, 500);
}

TEST_F(AircraftsAndFlightsTest, RequestsCarryTheWindowAroundNowAndWhatTheLastReplySaid) {
    store.requestFlights();
    reply({flightOf("A")}, kNow - 50, zuz::com::TimeRange(kNow - 7200, kNow + 7200));
    // Moving the clock between the requests shows that the window is computed anew for each one:
    // 10800 seconds to each side of the current time, so its start moves from kNow - 10800 to kNow
    // - 10740.
    clock.advance(60);
    store.requestFlights();

    const auto requests = client.flightRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].reqRange, zuz::com::TimeRange(kNow - 10800, kNow + 10800));
    // Before the first reply there is nothing to refer to, so the last range and last update go
    // out as zeros.
    EXPECT_EQ(requests[0].lastRange, zuz::com::TimeRange(0, 0));
    EXPECT_EQ(requests[0].lastUpdate, 0);
    EXPECT_EQ(requests[1].reqRange, zuz::com::TimeRange(kNow + 60 - 10800, kNow + 60 + 10800));
    EXPECT_EQ(requests[1].lastRange, zuz::com::TimeRange(kNow - 7200, kNow + 7200));
    EXPECT_EQ(requests[1].lastUpdate, kNow - 50);
}

// The second reply has no position for A, so the one from the first reply must be carried over to
// the new entry. Its expiration counts from the report time, not from the current time: kNow - 100
// + 1800 is kNow + 1700.
TEST_F(AircraftsAndFlightsTest, AFlightWithoutPositionKeepsThePreviousOneWithAFreshExpiration) {
    TestFlight reported = flightOf("A");
    reported.positionIssuedAt = kNow - 100;
    reply({reported});
    reply({flightOf("A")});

    FlightEntry aircraft;
    // getAircraft fills the position but must leave the assigned profile of the caller's entry
    // alone; the marker text would reveal an overwrite.
    aircraft.assignedProfileId = "untouched";
    ASSERT_TRUE(store.getAircraft(keyOf("A"), aircraft));
    EXPECT_EQ(aircraft.position.reportTime, kNow - 100);
    EXPECT_EQ(aircraft.position.timeOfExpiration, kNow - 100 + 1800);
    EXPECT_DOUBLE_EQ(aircraft.position.latitude, 60.3);
    EXPECT_EQ(aircraft.assignedProfileId, "untouched");
}

TEST_F(AircraftsAndFlightsTest, AFreshReportedPositionIsObservedAndAnExpiredOneIsPredicted) {
    TestFlight reported = flightOf("A");
    // Reported 1000 seconds ago with a lifetime of 1800, the position expires at kNow + 800. The
    // first query lies before that and needs no prediction object.
    reported.positionIssuedAt = kNow - 1000;
    reported.heading = 180;
    reply({reported});

    zuz::com::AircraftPosition position;
    bool observed = false;
    ASSERT_TRUE(store.getPosition(keyOf("A"), kNow, position, observed));
    EXPECT_TRUE(observed);
    EXPECT_EQ(position.altitude, 35000);
    EXPECT_EQ(predictions.created, 0);

    // The clock now stands exactly at the expiration and the time asked for is 100 seconds beyond
    // it, so the store turns to prediction.
    clock.advance(800);
    // A predicted position has no expiration of its own, so the caller's value must come back
    // unchanged. The altitude, in contrast, is set to -1.
    position.timeOfExpiration = 42;
    ASSERT_TRUE(store.getPosition(keyOf("A"), kNow + 900, position, observed));
    EXPECT_FALSE(observed);
    EXPECT_EQ(position.altitude, -1);
    EXPECT_EQ(position.heading, 90);
    EXPECT_EQ(position.reportTime, kNow + 900);
    EXPECT_EQ(position.timeOfExpiration, 42);
    EXPECT_DOUBLE_EQ(position.latitude, 61.5);
    // The expired report still serves as a starting fix for the prediction. Its heading of 180
    // degrees is passed on as a track in radians, hence pi.
    ASSERT_EQ(predictions.fixes.size(), 1u);
    EXPECT_EQ(predictions.fixes[0].time, kNow - 1000);
    EXPECT_NEAR(predictions.fixes[0].track, 3.14159265, 1e-6);

    // The plan is read once and reused until a reply replaces it.
    ASSERT_TRUE(store.getPosition(keyOf("A"), kNow + 950, position, observed));
    EXPECT_EQ(predictions.plansSet, 1);
    reply({flightOf("A")});
    ASSERT_TRUE(store.getPosition(keyOf("A"), kNow + 950, position, observed));
    EXPECT_EQ(predictions.plansSet, 2);
    // The new reply forces the plan to be set again, but on the existing prediction object, so one
    // object serves the flight throughout.
    EXPECT_EQ(predictions.created, 1);
}

// Three separate ways to fail: a stored flight without a plan, a key that is not stored, and a
// prediction object that itself reports failure.
TEST_F(AircraftsAndFlightsTest, PredictionFailsWithoutAPlanOrAStoredFlight) {
    reply({flightOf("A", "")});
    zuz::com::AircraftPosition position;
    bool observed = true;
    EXPECT_FALSE(store.getPosition(keyOf("A"), kNow, position, observed));
    EXPECT_TRUE(log.contains("getPosition - flight plan not exist"));
    EXPECT_FALSE(store.getPosition("unknown", kNow, position, observed));

    reply({flightOf("B")});
    predictions.result = IAircraftUtils::Failed;
    EXPECT_FALSE(store.getPosition(keyOf("B"), kNow, position, observed));
}

// The first query creates a prediction object for C, and the reply without C discards it. When C
// returns, a second object must be created, or state from the removed flight would leak into the
// new one. C comes back without plan text, yet its position can still be predicted, unlike that of
// a flight that never had a plan.
TEST_F(AircraftsAndFlightsTest, ARemovedFlightLosesItsPredictionState) {
    reply({flightOf("A"), flightOf("C")});
    zuz::com::AircraftPosition position;
    bool observed = true;
    ASSERT_TRUE(store.getPosition(keyOf("C"), kNow, position, observed));
    reply({flightOf("A")});
    reply({flightOf("A"), flightOf("C", "")});
    ASSERT_TRUE(store.getPosition(keyOf("C"), kNow, position, observed));
    EXPECT_EQ(predictions.created, 2);
}

// No reply has been processed, so the active key is accepted without a stored flight. The getter
// gives the key both as its result and through its argument.
TEST_F(AircraftsAndFlightsTest, TheActiveFlightIsTheStoragesActivePlan) {
    store.setActiveFlight(keyOf("A"));
    std::string key;
    EXPECT_EQ(store.getActiveFlight(key), keyOf("A"));
    EXPECT_EQ(key, keyOf("A"));
}

// Folding of status notifications into EFB states.

StatusNotificationEntry batch(const std::string& id, std::vector<AocEfbStateNotification> items) {
    StatusNotificationEntry entry;
    entry.id = id;
    entry.notifications = std::move(items);
    return entry;
}

// Folds the items as a single batch of one user. The size check does not end the test, so the
// empty list is handled separately, as front() on it would be undefined.
EfbStateEntry foldOne(const FlightEntry& flight, const std::vector<AocEfbStateNotification>& items) {
    std::list<EfbStateEntry> states;
    AircraftsAndFlights::updateEfbsState(flight, {batch("pilot", items)}, states);
    EXPECT_EQ(states.size(), 1u);
    return states.empty() ? EfbStateEntry() : states.front();
}

// The value holds a profile and a status joined by "_". The status is taken over only if profile
// and issue time both equal the assignment; otherwise it becomes 4. A status that is not a number,
// or does not fit 32 bits like the last case, becomes 0 while the profile is kept.
TEST(EfbStateFolding, ProfileStatusStandsOnlyWhileItMatchesTheAssignment) {
    FlightEntry flight;
    flight.assignedProfileId = "P1";
    flight.assignedProfileTimestamp = 1000;
    struct Case {
        std::string value;
        std::int64_t issueTime;
        std::string profile;
        std::int32_t status;
    };
    const std::vector<Case> cases = {
        {"P1_3", 1000, "P1", 3},   // matches
        {"P1_3", 999, "P1", 4},    // other issue time
        {"P2_1", 1000, "P2", 4},   // other profile
        {"P_1_1", 1000, "P_1", 4}, // split at the last "_"
        {"P1_x", 1000, "P1", 0},   // no number
        {"P1", 1000, "P1", 0},     // no "_": both parts are the whole value
        {"P1_99999999999", 1000, "P1", 0},
    };
    for (const Case& test : cases) {
        const EfbStateEntry state = foldOne(flight, {AocEfbStateNotification("profile", "", test.value, test.issueTime, 7)});
        EXPECT_EQ(state.profile, test.profile) << test.value;
        EXPECT_EQ(state.profileStatus, test.status) << test.value << " @" << test.issueTime;
        EXPECT_EQ(state.profileUpdatedAt, 7);
        EXPECT_EQ(state.profileIssueTime, test.issueTime);
    }
}

TEST(EfbStateFolding, EachTypeFillsItsFields) {
    kivtest::CapturingLogWriter log;
    FlightEntry flight;
    const EfbStateEntry state = foldOne(
        flight, {AocEfbStateNotification("wx", "MetRadar", "", 100, 5), AocEfbStateNotification("wx", "MetRadar", "", 90, 3),
                 AocEfbStateNotification("dispatch", "", "AY1_EFHK_20261210_1200", 0, 2),
                 AocEfbStateNotification("fplan", "", "AY1_EFHK_20261210_1200_2", 300, 1),
                 AocEfbStateNotification("preflight", "", "brief1", 400, 1),
                 AocEfbStateNotification("preflight", "", "brief1", 401, 1),
                 AocEfbStateNotification("mystery", "", "", 0, 9)});
    EXPECT_EQ(state.username, "pilot");
    // Of two issue times for the same name the earlier one remains: 90 out of 100 and 90 here, and
    // 400 out of 400 and 401 for the briefing below.
    EXPECT_EQ(state.wxIssueTimes, (std::map<std::string, std::int64_t>{{"MetRadar", 90}}));
    EXPECT_EQ(state.activeFlight, "AY1_EFHK_20261210_1200");
    // The value is cut at its last "_": the front part is the flight key, the trailing 2 the plan
    // source.
    EXPECT_EQ(state.fplanFlight, "AY1_EFHK_20261210_1200");
    EXPECT_EQ(state.flightplanSource, 2);
    EXPECT_EQ(state.fplanIssueTime, 300);
    EXPECT_EQ(state.preflightIssueTimes, (std::map<std::string, std::int64_t>{{"brief1", 400}}));
    // Without any profile notification the status is 8, which differs from the 0 given for an
    // unreadable one.
    EXPECT_EQ(state.profileStatus, 8);
    // The unknown type fills no field, but its update time of 9 still counts.
    EXPECT_EQ(state.lastUpdate, 9);
    EXPECT_TRUE(log.contains("updateEfbsState: Unknown type 'mystery"));
}

// The empty value removes the briefings folded before it and leaves no entry of its own, so the
// order of notifications matters.
TEST(EfbStateFolding, AnEmptyPreflightValueClearsTheBriefings) {
    const EfbStateEntry state = foldOne(FlightEntry(), {AocEfbStateNotification("preflight", "", "b1", 1, 1),
                                                        AocEfbStateNotification("preflight", "", "b2", 2, 1),
                                                        AocEfbStateNotification("preflight", "", "", 3, 1)});
    EXPECT_TRUE(state.preflightIssueTimes.empty());
}

TEST(EfbStateFolding, BatchesOfOneUserFoldIntoOneStateInOrderOfFirstAppearance) {
    // The list starts with a stale state, which must be gone afterwards: folding replaces the
    // output. User "b" has the first and third batches, which merge into one state that keeps the
    // first place.
    std::list<EfbStateEntry> states{EfbStateEntry()};
    AircraftsAndFlights::updateEfbsState(
        FlightEntry(),
        {batch("b", {AocEfbStateNotification("dispatch", "", "F1", 0, 10)}),
         batch("a", {AocEfbStateNotification("dispatch", "", "F2", 0, 20)}),
         batch("b", {AocEfbStateNotification("wx", "Sat", "", 5, 30)})},
        states);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states.front().username, "b");
    EXPECT_EQ(states.front().activeFlight, "F1");
    EXPECT_EQ(states.front().wxIssueTimes.at("Sat"), 5);
    EXPECT_EQ(states.front().lastUpdate, 30);
    EXPECT_EQ(states.back().username, "a");
}

TEST_F(AircraftsAndFlightsTest, StoredFlightsCarryTheirFoldedStatesNotTheReplysOwn) {
    TestFlight test = flightOf("A");
    test.assignedProfileId = "P1";
    test.assignedProfileTimestamp = kNow - 10;
    // Both issue times equal the assignment's timestamp; with any other value both statuses would
    // fold to 4. The highest status is then taken over the two users, 6 rather than 3.
    test.notifications = {batch("crew1", {AocEfbStateNotification("profile", "", "P1_3", kNow - 10, kNow)}),
                          batch("crew2", {AocEfbStateNotification("profile", "", "P1_6", kNow - 10, kNow)})};
    reply({test});
    std::list<EfbStateEntry> states;
    ASSERT_TRUE(store.getEfbStates(keyOf("A"), states));
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states.front().profileStatus, 3);
    FlightEntry flight;
    ASSERT_TRUE(store.getFlight(keyOf("A"), flight));
    EXPECT_EQ(dispatcher::highestProfileStatus(flight), 6);
}

TEST_F(AircraftsAndFlightsTest, UnknownTypesOfAWholeReplyAreLoggedOnceWithTheirCount) {
    std::vector<TestFlight> flights;
    // Three flights with two unknown items each make 6. The single log line names the first
    // unknown type met and gives the total for the reply, so a large reply cannot flood the log.
    for (const char* id : {"A", "B", "C"}) {
        TestFlight test = flightOf(id);
        test.notifications = {batch("crew", {AocEfbStateNotification(std::string("mystery-") + id, "", "", 0, 1),
                                             AocEfbStateNotification("odd", "", "", 0, 2)})};
        flights.push_back(test);
    }
    reply(flights);
    std::size_t lines = 0;
    for (const auto& line : log.lines()) {
        lines += line.text.find("updateEfbsState: Unknown type") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(lines, 1u) << log.all();
    EXPECT_TRUE(log.contains("updateEfbsState: Unknown type 'mystery-A (6 times)")) << log.all();
}

TEST(EfbStateFolding, ManyUsersOfOneFlightFoldInOrderOfFirstAppearance) {
    // A reply may hold thousands of users' batches for one flight; each finds its own state again.
    std::list<StatusNotificationEntry> notifications;
    constexpr int kUsers = 5000;
    // The second round repeats all users in the same order, so each must merge into its existing
    // state. User 0 gets update times 0 and 5000 and ends at 5000, and the list stays at 5000
    // states instead of growing to 10000.
    for (int round = 0; round < 2; ++round) {
        for (int user = 0; user < kUsers; ++user) {
            notifications.push_back(
                batch("u" + std::to_string(user), {AocEfbStateNotification("dispatch", "", "F", 0, round * kUsers + user)}));
        }
    }
    std::list<EfbStateEntry> states;
    AircraftsAndFlights::updateEfbsState(FlightEntry(), notifications, states);
    ASSERT_EQ(states.size(), static_cast<std::size_t>(kUsers));
    int user = 0;
    for (const EfbStateEntry& state : states) {
        EXPECT_EQ(state.username, "u" + std::to_string(user));
        EXPECT_EQ(state.lastUpdate, kUsers + user);
        ++user;
    }
}

TEST_F(AircraftsAndFlightsTest, ThePollerRequestsEachPeriodAndStopsAndRestarts) {
    // Must be set before the poller starts; the period of 5 then lasts 5 milliseconds, and three
    // requests arrive quickly.
    store.mMicrosPerPeriodSecond = 1000;  // one "second" lasts a millisecond
    ASSERT_TRUE(store.startAutoUpdate(5));
    ASSERT_TRUE(client.waitUntil([](const auto& c) { return c.flightRequestCountLocked(); }, 3));
    store.stopAutoUpdate();
    // Stopping alone does not show that the thread has finished. Without this wait a late request
    // could arrive after the count is taken and spoil the comparison below.
    ASSERT_TRUE(kivtest::eventually([&] { return store.pollerEnded(); }));
    const std::size_t before = client.flightRequests().size();
    // At the scaled rate this sleep lasts 100 seconds, far longer than the test. The pass counter
    // starts again with each start, so it reaches 1 after the first new request.
    ASSERT_TRUE(store.startAutoUpdate(100000));
    // The first pass has ended when the long sleep begins: one request, and the next is far away.
    ASSERT_TRUE(kivtest::eventually([&] { return store.pollPasses() == 1; }));
    EXPECT_EQ(client.flightRequests().size(), before + 1);
    store.stopAutoUpdate();
}

// With null services a request must do nothing rather than crash. The flight has plan text but
// there is no plan manager to parse it, so it is not listed, and the active flight is empty.
TEST(AircraftsAndFlightsWithoutServices, NothingIsSentAndPlansAreNotParsed) {
    AircraftsAndFlights store(nullptr, nullptr, nullptr, AircraftsAndFlights::Settings(), nullptr);
    store.requestFlights();
    store.processReceivedData(kivtest::replyWith(31, kivtest::flightListPayload({flightOf("A")}, {}, 1)));
    std::vector<std::string> keys;
    store.getFlightKeys(keys);
    EXPECT_TRUE(keys.empty());
    std::string active = "x";
    EXPECT_EQ(store.getActiveFlight(active), "");
}

}  // namespace
}  // namespace flight
