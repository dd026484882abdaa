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

#include <gtest/gtest.h>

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

TEST(A633PlanCompletenessTest, TheSingleFlightPlanIsReadSilentlyWithItsCostIndex) {
    const groundsim::ReplyGenerator generator;
    auto* meta = new zuz::com::Message::AbstractMetaData();
    const zuz::com::Message asked(3, R"({"UniqueFlight":{"FlightID":"KIV1","DepartureDate":"2026-12-13"}})", meta,
                                  false);
    zuz::com::JsonDocument document;
    ASSERT_TRUE(zuz::com::StringToJson(generator.repliesTo(asked)[0].payload, document));
    const std::string encoded = document["FlightPlan"].GetString();
    std::vector<char> text;
    ASSERT_TRUE(zuz::com::decodeBase64(std::vector<char>(encoded.begin(), encoded.end()), text));

    TFlightPlanElements record;
    EXPECT_EQ(linesReading(std::string(text.begin(), text.end()), record), std::vector<std::string>{});
    EXPECT_EQ(record.costIndex, 30);
    EXPECT_EQ(record.airlineIataCode, "KV");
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

}  // namespace
}  // namespace a633plancompletenesstest
