#include "framework/time/DateTimeText.h"
#include "messaging/message/Message.h"
#include "messaging/payloads/DispatcherPayloads.h"
#include "messaging/payloads/FlightPayloads.h"
#include "messaging/payloads/JsonMembers.h"
#include "tests/support/FakeComAdapter.h"
#include "tests/support/FakeTime.h"
#include "tools/groundsim/lib/DispatcherFlights.h"
#include "tools/groundsim/lib/GroundSimulator.h"
#include "tools/groundsim/lib/ProfileAssignments.h"
#include "tools/groundsim/lib/ReplyGenerator.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace dispatcherflightstest {
namespace {

constexpr std::int64_t kNow = 1765533600;

/// The text between the first "<tag><EstimatedTime><Value>" and "</Value>".
std::string estimated(const std::string& plan, const std::string& tag) {
    const std::string open = "<" + tag + "><EstimatedTime><Value>";
    const std::size_t from = plan.find(open);
    if (from == std::string::npos) {
        return {};
    }
    const std::size_t start = from + open.size();
    return plan.substr(start, plan.find("</Value>", start) - start);
}

/// The flight list's groups: 0 Active, 1 Future, 2 Past, 3 out of its three hours.
int groupOf(std::int64_t out, std::int64_t in, std::int64_t now) {
    if (out > now) {
        return out < now + 3 * 3600 ? 1 : 3;
    }
    if (in >= now) {
        return 0;
    }
    return in >= now - 3 * 3600 ? 2 : 3;
}

/// The plan's arrival airport.
std::string arrivalOf(const std::string& plan) {
    const std::string open = "<ArrivalAirport><AirportICAOCode>";
    const std::size_t from = plan.find(open);
    if (from == std::string::npos) {
        return {};
    }
    const std::size_t start = from + open.size();
    return plan.substr(start, plan.find('<', start) - start);
}

zuz::com::Message request(int type) {
    zuz::com::Message message;
    message.mMessageType = type;
    return message;
}

TEST(DispatcherFlightsTest, FortyFlightsFillTheThreeGroupsWithinThreeHours) {
    const groundsim::DispatcherFlights day(kNow);
    zuz::com::FlightList list;
    ASSERT_TRUE(zuz::com::DecodeFlightList(day.flightsReply(), list));
    ASSERT_EQ(list.flights.size(), 40u);
    std::map<int, int> groups;
    std::set<std::string> ids;
    for (const zuz::com::FlightRecord& flight : list.flights) {
        const std::string& plan = flight.flightPlan.raw;
        const std::int64_t out = parseIsoDateTime(estimated(plan, "OutTime"), true);
        const std::int64_t in = parseIsoDateTime(estimated(plan, "InTime"), true);
        ASSERT_GT(out, 0) << flight.flightPlan.flightId;
        ASSERT_GT(in, out) << flight.flightPlan.flightId;
        ++groups[groupOf(out, in, kNow)];
        ids.insert(flight.flightPlan.uniqueFlight.FlightID);
        EXPECT_NE(plan.find("aircraftRegistration=\"" + flight.tailNumber + "\""), std::string::npos);
        // A plan of fewer than two placed points is no route to a client.
        for (const std::string& airport : {flight.flightPlan.uniqueFlight.DepartureAirport, arrivalOf(plan)}) {
            EXPECT_NE(plan.find("<Waypoint waypointId=\"" + airport + "\" waypointName=\"" + airport +
                                "\"><Coordinates latitude="),
                      std::string::npos)
                << flight.flightPlan.flightId << " " << airport;
        }
    }
    EXPECT_EQ(groups, (std::map<int, int>{{0, 14}, {1, 13}, {2, 13}}));
    EXPECT_EQ(ids.size(), 40u);
    EXPECT_TRUE(ids.contains("KIV100") && ids.contains("KIV139"));

    // Two hours on, flights that were leaving soon are in the air.
    int departed = 0;
    for (int i = 0; i < groundsim::DispatcherFlights::COUNT; ++i) {
        const std::int64_t out = day.outTime(i);
        const std::int64_t in = day.inTime(i);
        departed += groupOf(out, in, kNow) == 1 && groupOf(out, in, kNow + 2 * 3600) == 0 ? 1 : 0;
    }
    EXPECT_GE(departed, 5);
}

TEST(DispatcherFlightsTest, TheBriefedFlightHasTwoEfbsAndAPreflightStamp) {
    const groundsim::DispatcherFlights day(kNow);
    zuz::com::FlightList list;
    ASSERT_TRUE(zuz::com::DecodeFlightList(day.flightsReply(), list));
    const zuz::com::FlightRecord& briefed = list.flights.front();
    ASSERT_EQ(briefed.flightPlan.uniqueFlight.FlightID, groundsim::DispatcherFlights::BRIEFED_FLIGHT);
    ASSERT_EQ(briefed.efbStates.size(), 2u);
    EXPECT_EQ(briefed.efbStates.front().userName, "pilot.one");
    EXPECT_EQ(briefed.efbStates.front().profile, "sim-p1");
    EXPECT_EQ(briefed.efbStates.back().userName, "pilot.two");
    EXPECT_EQ(briefed.efbStates.back().profileStatus, 3);
    EXPECT_EQ(briefed.preflightTime, day.briefingStamp());
    // A client lists a flight's EFBs from their notifications: each names its profile with the state code.
    ASSERT_EQ(briefed.statusNotifications.size(), 2u);
    EXPECT_EQ(briefed.statusNotifications.front().id, "pilot.one");
    EXPECT_EQ(briefed.statusNotifications.front().notifications.front(),
              (zuz::com::AocEfbStateNotification{"profile", "", "sim-p1_1", kNow - 900, kNow - 300}));
    EXPECT_EQ(briefed.statusNotifications.back().id, "pilot.two");
    EXPECT_EQ(briefed.statusNotifications.back().notifications.front().value, "sim-p2_3");
    EXPECT_EQ(briefed.assignedProfileId, "sim-p1");
    EXPECT_EQ(briefed.assignedProfileTime, kNow - 900);
    for (auto it = std::next(list.flights.begin()); it != list.flights.end(); ++it) {
        EXPECT_TRUE(it->statusNotifications.empty());
        EXPECT_TRUE(it->efbStates.empty());
    }
}

TEST(DispatcherFlightsTest, TheSwitchReplacesTheGeneratedFlightsInBothLists) {
    kivtest::FakeTime time(kNow);
    groundsim::ReplyGenerator generator;
    zuz::com::FlightList flights;
    ASSERT_TRUE(zuz::com::DecodeFlightList(generator.repliesTo(request(30)).front().payload, flights));
    EXPECT_EQ(flights.flights.size(), 2u);

    generator.setDispatcherFlights(true);
    const auto replies = generator.repliesTo(request(30));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies.front().type, 31);
    EXPECT_EQ(replies.front().payload, groundsim::DispatcherFlights(kNow).flightsReply());
    const auto plans = generator.repliesTo(request(32));
    ASSERT_EQ(plans.size(), 1u);
    zuz::com::JsonDocument document;
    ASSERT_TRUE(zuz::com::StringToJson(plans.front().payload, document));
    zuz::com::FlightPlanList numbers;
    zuz::com::DecodeFlightPlans(document, numbers);
    EXPECT_EQ(numbers.plans.size(), 40u);
}

TEST(DispatcherFlightsTest, AFixedMomentKeepsTheFlightsInPlaceWhileTheClockRunsPastThem) {
    kivtest::FakeTime time(kNow);
    const std::int64_t moment = kNow - 23 * 60 + 90;
    groundsim::ReplyGenerator generator;
    generator.setDispatcherFlightsMoment(moment);
    const groundsim::DispatcherFlights day(moment);
    const std::string first = generator.repliesTo(request(30)).front().payload;
    EXPECT_EQ(first, day.flightsReply());
    EXPECT_EQ(generator.repliesTo(request(32)).front().payload, day.flightPlansReply());

    // Two hours on, the same flights with the same times: "KIV101", leaving 90 s after the first
    // request, has left.
    time.advance(2 * 3600);
    EXPECT_EQ(generator.repliesTo(request(30)).front().payload, first);
    EXPECT_EQ(groupOf(day.outTime(1), day.inTime(1), kNow), 1);
    EXPECT_EQ(groupOf(day.outTime(1), day.inTime(1), kNow + 90), 0);
}

std::string assignmentOf(std::vector<std::string> flights, const std::string& profileId) {
    zuz::com::AocProfileAssignment assigned;
    assigned.flightNumbers = std::move(flights);
    assigned.profileId = profileId;
    assigned.profileSubType = "once";
    zuz::com::JsonDocument document;
    zuz::com::EncodeAocProfileAssignment(assigned, document);
    return zuz::com::JsonToString(document);
}

/// The time an aircraft of the flight reports its profile's state with: the "createdAt" it was answered with.
std::int64_t reportedStamp(const groundsim::ProfileAssignments& assignments, const std::string& flightId) {
    zuz::com::AocProfileRequest asked;
    asked.profiles = zuz::com::AocFlightProfiles(flightId, "EDDF", "2025-12-12", "0930", false);
    zuz::com::JsonDocument document;
    zuz::com::EncodeAocProfileRequest(asked, document);
    zuz::com::AocFlightProfiles answer;
    if (!zuz::com::DecodeAocProfileList(assignments.answer(zuz::com::JsonToString(document)).value_or(""), answer) ||
        answer.profiles.size() != 1) {
        return -1;
    }
    return parseUtcDateTime(answer.profiles.front().createdAt);
}

/// The flights of a flight list reply, in reply order; none when it does not decode.
std::vector<zuz::com::FlightRecord> flightsOf(const std::string& reply) {
    zuz::com::FlightList list;
    if (!zuz::com::DecodeFlightList(reply, list)) {
        return {};
    }
    return {list.flights.begin(), list.flights.end()};
}

TEST(DispatcherFlightsTest, AFlightsAssignedProfileAndTimeFollowTheDemosAssignments) {
    kivtest::FakeTime time(kNow + 60);
    groundsim::ProfileAssignments assignments(groundsim::ReplyGenerator::generatedProfiles());
    const groundsim::DispatcherFlights day(kNow, &assignments);
    const std::string unassigned = groundsim::DispatcherFlights(kNow).flightsReply();
    EXPECT_EQ(day.flightsReply(), unassigned) << "nothing assigned: the briefed flight's own assignment";

    ASSERT_TRUE(assignments.assign(assignmentOf({"KIV101", "KIV102"}, "sim-p2")));
    time.advance(30);
    ASSERT_TRUE(assignments.assign(assignmentOf({"KIV100"}, "sim-p2")));
    const std::vector<zuz::com::FlightRecord> flights = flightsOf(day.flightsReply());
    const std::vector<zuz::com::FlightRecord> before = flightsOf(unassigned);
    ASSERT_EQ(flights.size(), 40U);
    ASSERT_EQ(before.size(), 40U);

    struct Expected {
        std::size_t flight;
        std::string profileId;
        std::int64_t stamp;
    };
    for (const Expected& expected : std::vector<Expected>{
             {0, "sim-p2", kNow + 90}, {1, "sim-p2", kNow + 60}, {2, "sim-p2", kNow + 60}, {3, "", 0}, {39, "", 0}}) {
        const zuz::com::FlightRecord& flight = flights[expected.flight];
        const std::string& id = flight.flightPlan.uniqueFlight.FlightID;
        EXPECT_EQ(flight.assignedProfileId, expected.profileId) << id;
        if (expected.profileId.empty()) {
            EXPECT_EQ(flight.assignedProfileTime, before[expected.flight].assignedProfileTime) << id;
        } else {
            EXPECT_EQ(flight.assignedProfileTime, expected.stamp) << id;
            // What the aircraft reports back is what the dispatcher's list compares it with.
            EXPECT_EQ(reportedStamp(assignments, id), flight.assignedProfileTime) << id;
        }
        EXPECT_EQ(flight.flightPlan.raw, before[expected.flight].flightPlan.raw) << id;
    }
    // The briefed flight's EFBs still report on the assignment they had, no longer the current one.
    EXPECT_EQ(flights.front().statusNotifications.front().notifications.front().issueTime, kNow - 900);
}

TEST(DispatcherFlightsTest, TheSimulatorsFlightListTakesEachAssignmentItIsSent) {
    kivtest::FakeTime time(kNow);
    kivtest::FakeComAdapter transport;
    groundsim::GroundSimulator simulator(groundsim::Faults(), 32);
    simulator.setDispatcherFlightsMoment(kNow);
    simulator.setComAdapter(&transport);
    simulator.start();
    const auto deliver = [&](int type, const std::string& payload) {
        simulator.onMessage(&transport, zuz::com::Message(type, payload, nullptr, false));
    };
    deliver(28, assignmentOf({"KIV105"}, "sim-p1"));
    deliver(30, "{}");
    ASSERT_TRUE(transport.waitForPublished(1));
    time.advance(120);
    deliver(28, assignmentOf({"KIV105"}, "sim-p2"));
    deliver(30, "{}");
    ASSERT_TRUE(transport.waitForPublished(2));
    simulator.stop();

    const std::vector<zuz::com::Message> sent = transport.published();
    ASSERT_EQ(sent.size(), 2U) << "an assignment gets no reply";
    const std::vector<std::pair<std::string, std::int64_t>> expected{{"sim-p1", kNow}, {"sim-p2", kNow + 120}};
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].mMessageType, 31);
        const std::vector<zuz::com::FlightRecord> flights = flightsOf(sent[i].getPayloadText());
        ASSERT_EQ(flights.size(), 40U);
        const zuz::com::FlightRecord& flight = flights[5];
        ASSERT_EQ(flight.flightPlan.uniqueFlight.FlightID, "KIV105");
        EXPECT_EQ(flight.assignedProfileId, expected[i].first) << i;
        EXPECT_EQ(flight.assignedProfileTime, expected[i].second) << i;
    }
}

zuz::com::Message briefingRequest(const std::string& flightId) {
    auto* meta = new zuz::com::Message::AbstractMetaData();
    return zuz::com::Message(19,
                             R"({"UniqueFlight":{"FlightID":")" + flightId +
                                 R"(","DepartureDate":"2025-12-12","DepartureTime":"0930","DepartureAirport":"EDDF"}})",
                             meta, false);
}

TEST(DispatcherFlightsTest, TheBriefedFlightsBriefingIsIssuedAtItsPreflightStamp) {
    kivtest::FakeTime time(kNow);
    groundsim::ReplyGenerator generator;
    generator.setDispatcherFlightsMoment(kNow - 3600);
    time.advance(300);
    const groundsim::DispatcherFlights day(kNow - 3600);
    const auto briefed = generator.repliesTo(briefingRequest(groundsim::DispatcherFlights::BRIEFED_FLIGHT));
    ASSERT_EQ(briefed.size(), 1u);
    EXPECT_EQ(briefed.front().headers.at("issueTime"), formatUtcDateTime(day.briefingStamp()));
    // The stamp the flight list carries is the same moment.
    zuz::com::FlightList flights;
    ASSERT_TRUE(zuz::com::DecodeFlightList(generator.repliesTo(request(30)).front().payload, flights));
    ASSERT_FALSE(flights.flights.empty());
    EXPECT_EQ(flights.flights.front().preflightTime, day.briefingStamp());

    const auto other = generator.repliesTo(briefingRequest("KIV105"));
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other.front().headers.at("issueTime"), formatUtcDateTime(kNow + 300));
    // Without dispatcher flights every briefing is issued at its request.
    EXPECT_EQ(groundsim::ReplyGenerator()
                  .repliesTo(briefingRequest(groundsim::DispatcherFlights::BRIEFED_FLIGHT))
                  .front()
                  .headers.at("issueTime"),
              formatUtcDateTime(kNow + 300));
}

}  // namespace
}  // namespace dispatcherflightstest
