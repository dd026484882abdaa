// The simulator's ARINC 633 plans read by the program's own reader: a plan as complete as a real
// service's is read without a line at INFO or above.
#include "flightplan/parsers/a633/A633Parser.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "messaging/coding/Base64.h"
#include "messaging/message/Message.h"
#include "messaging/payloads/DispatcherPayloads.h"
#include "messaging/payloads/JsonMembers.h"
#include "tests/support/CapturingLogWriter.h"
#include "tools/groundsim/lib/DispatcherFlights.h"
#include "tools/groundsim/lib/ReplyGenerator.h"
#include "tools/navdb/SampleNavData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace a633plancompletenesstest {
namespace {

/// The lines at INFO or above that reading the plan logged.
std::vector<std::string> linesReading(const std::string& plan, TFlightPlanElements& record) {
    kivtest::CapturingLogWriter log;
    zuz::fplparser::A633Parser parser;
    EXPECT_EQ(parser.ParseText(plan, record), -1) << plan;
    std::vector<std::string> lines;
    for (const auto& line : log.lines()) {
        if (line.level <= zuz::LOG_INFO) {
            lines.push_back(line.text);
        }
    }
    return lines;
}

/// The ARINC 633 plan the simulator answers a request for a single flight with.
std::string singleFlightPlan(const std::string& uniqueFlight) {
    const groundsim::ReplyGenerator generator;
    auto* meta = new zuz::com::Message::AbstractMetaData();
    const zuz::com::Message asked(3, R"({"UniqueFlight":)" + uniqueFlight + "}", meta, false);
    zuz::com::JsonDocument document;
    EXPECT_TRUE(zuz::com::StringToJson(generator.repliesTo(asked)[0].payload, document));
    const std::string encoded = document.HasMember("FlightPlan") ? document["FlightPlan"].GetString() : "";
    std::vector<char> text;
    EXPECT_TRUE(zuz::com::decodeBase64(std::vector<char>(encoded.begin(), encoded.end()), text));
    return std::string(text.begin(), text.end());
}

TEST(A633PlanCompletenessTest, TheSingleFlightPlanIsReadSilentlyWithItsCostIndex) {
    TFlightPlanElements record;
    EXPECT_EQ(linesReading(singleFlightPlan(R"({"FlightID":"KIV1","DepartureDate":"2026-12-13"})"), record),
              std::vector<std::string>{});
    EXPECT_EQ(record.costIndex, 30);
    EXPECT_EQ(record.airlineIataCode, "KV");
}

/// A point without a position is left out of the route: every airport a plan names, the departure asked for
/// among them, comes at its place in the navigation data the simulator serves.
TEST(A633PlanCompletenessTest, EveryPointOfASingleFlightsPlanHasItsPositionFromTheServedNavigationData) {
    struct Point {
        const char* ident;
        double latitude;
        double longitude;
    };
    const Point dikat{"DIKAT", 49.5, 8.0};
    const Point paris{"LFPG", 49.009722, 2.547778};
    for (const Point& departure : {Point{"LOWW", 48.110278, 16.569722}, Point{"EGLL", 51.4775, -0.461389},
                                   Point{"EDDF", 50.033333, 8.570556}}) {
        TFlightPlanElements record;
        EXPECT_EQ(linesReading(singleFlightPlan(std::string(R"({"FlightID":"KIV1","DepartureAirport":")") +
                                                departure.ident + "\"}"),
                               record),
                  std::vector<std::string>{});
        ASSERT_EQ(record.waypoints.size(), 3u) << departure.ident;
        const Point expected[] = {departure, dikat, paris};
        for (std::size_t i = 0; i < record.waypoints.size(); ++i) {
            const FlightPlanWaypoint& point = record.waypoints[i];
            EXPECT_EQ(point.identifier, expected[i].ident) << departure.ident;
            EXPECT_TRUE(point.geometry.positionValid) << departure.ident << " " << point.identifier;
            // Arc seconds, as the plan carries them.
            EXPECT_NEAR(point.geometry.position.latitude, expected[i].latitude, 1.0 / 3600) << point.identifier;
            EXPECT_NEAR(point.geometry.position.longitude, expected[i].longitude, 1.0 / 3600) << point.identifier;
        }
    }
}

TEST(A633PlanCompletenessTest, EveryDispatcherFlightsPlanIsReadSilently) {
    const groundsim::DispatcherFlights day(1765533600);
    zuz::com::FlightList list;
    ASSERT_TRUE(zuz::com::DecodeFlightList(day.flightsReply(), list));
    ASSERT_FALSE(list.flights.empty());
    for (const zuz::com::FlightRecord& flight : list.flights) {
        TFlightPlanElements record;
        EXPECT_EQ(linesReading(flight.flightPlan.raw, record), std::vector<std::string>{}) << flight.flightPlan.flightId;
        EXPECT_EQ(record.costIndex, 30) << flight.flightPlan.flightId;
    }
}

/// A dispatcher's card shows the departure date, STD and STA from the plan's scheduled times: the demo's plans
/// carry them as a real service's do, where the flight list has them.
TEST(A633PlanCompletenessTest, EveryDispatcherFlightsPlanCarriesItsScheduledTimes) {
    const groundsim::DispatcherFlights day(1765533600);
    zuz::com::FlightList list;
    ASSERT_TRUE(zuz::com::DecodeFlightList(day.flightsReply(), list));
    ASSERT_FALSE(list.flights.empty());
    for (const zuz::com::FlightRecord& flight : list.flights) {
        SCOPED_TRACE(flight.flightPlan.flightId);
        TFlightPlanElements record;
        linesReading(flight.flightPlan.raw, record);
        const std::string& departure = record.departureArrival.scheduledTimeOfDeparture;
        const zuz::com::UniqueFlight& listed = flight.flightPlan.uniqueFlight;
        ASSERT_EQ(departure.size(), 20u) << departure;
        EXPECT_EQ(departure.substr(0, 10), listed.DepartureDate);
        EXPECT_EQ(departure.substr(11, 2) + departure.substr(14, 2), listed.DepartureTime);
        EXPECT_EQ(departure, record.summaryTimes.estimatedOutTime);
        EXPECT_EQ(record.summaryTimes.scheduledTimeOfArrival, record.summaryTimes.estimatedInTime);
        EXPECT_GT(record.summaryTimes.scheduledTimeOfArrival, departure);
    }
}

/// The dispatcher's flights go between airports of the navigation data the simulator serves: each plan's
/// departure and arrival are on its route, at their places there, and a dispatcher finds them on the map.
TEST(A633PlanCompletenessTest, EveryDispatcherFlightsRouteGoesFromItsDepartureToItsArrivalOfTheServedNavigationData) {
    const groundsim::DispatcherFlights day(1765533600);
    zuz::com::FlightList list;
    ASSERT_TRUE(zuz::com::DecodeFlightList(day.flightsReply(), list));
    ASSERT_EQ(list.flights.size(), static_cast<std::size_t>(groundsim::DispatcherFlights::COUNT));
    const auto& airports = navdb::sampleAirports();
    for (const zuz::com::FlightRecord& flight : list.flights) {
        TFlightPlanElements record;
        linesReading(flight.flightPlan.raw, record);
        ASSERT_EQ(record.waypoints.size(), 2u) << flight.flightPlan.flightId;
        const std::string ends[] = {record.departureArrival.departureAirport.airportIcaoCode,
                                   record.departureArrival.arrivalAirport.airportIcaoCode};
        for (std::size_t i = 0; i < 2; ++i) {
            const FlightPlanWaypoint& point = record.waypoints[i];
            EXPECT_EQ(point.identifier, ends[i]) << flight.flightPlan.flightId;
            const auto airport = std::ranges::find(airports, point.identifier, &navdb::SampleAirport::ident);
            ASSERT_NE(airport, airports.end()) << point.identifier << " is not in the served navigation data";
            EXPECT_TRUE(point.geometry.positionValid) << point.identifier;
            EXPECT_NEAR(point.geometry.position.latitude, airport->latitude, 1.0 / 3600) << point.identifier;
            EXPECT_NEAR(point.geometry.position.longitude, airport->longitude, 1.0 / 3600) << point.identifier;
        }
    }
}

}  // namespace
}  // namespace a633plancompletenesstest
