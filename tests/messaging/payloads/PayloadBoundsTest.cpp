#include "messaging/payloads/DispatcherPayloads.h"
#include "messaging/payloads/FlightPayloads.h"
#include "messaging/payloads/PayloadBounds.h"

#include "tests/messaging/payloads/PayloadTestTexts.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The lists of a reply are held to bounds before any record is built from them: each element
// becomes a record, and 16 MB of empty ones took seconds and gigabytes.
namespace zuz::com {
namespace payloadboundstest {
namespace {

using Bounds = PayloadBounds;

using payloadtest::dataLines;
using payloadtest::repeated;

struct Refused {
    const char* name;
    std::string text;
    /// Decodes the text; true when it was read, and anything of it was kept.
    std::function<std::pair<bool, bool>(const std::string&)> decode;
    std::string line;
};

/// An unread root member of `bytes` bytes, so that a reply's size pays for all the elements it holds.
std::string pad(std::size_t bytes) { return R"("Pad":")" + std::string(bytes, 'x') + R"(",)"; }

/// The refusal of a small reply: beyond the floor, its bytes do not pay for its elements.
std::string beyondItsBytes(std::size_t floor, const char* what, const std::string& text) {
    return "more than " + std::to_string(floor) + " " + what + " in " + std::to_string(text.size()) + " bytes";
}

TEST(PayloadBoundsTest, AReplyBeyondABoundIsRefusedWhole) {
    const std::size_t beyond = Bounds::maxEntries + 1;
    const std::string range = R"("RangeInfo":{"From":"20231114T221320","To":"20231114T221320"},)";
    const auto flightList = [](const std::string& text) {
        FlightList list;
        const bool read = DecodeFlightList(text, list);
        return std::make_pair(read, !list.flights.empty() || list.range.from != 0 || list.lastUpdate != 0);
    };
    const std::string flights = "{" + range + R"("Flights":[)" + repeated(beyond, "{}") + "]}";
    const std::string paidFlights =
        "{" + pad(beyond * Bounds::bytesPerEntry) + range + R"("Flights":[)" + repeated(beyond, "{}") + "]}";
    const std::string states = "{" + range + R"("Flights":[{"EfbStates":[)" + repeated(100000, "0") +
                               R"(]},{"ListOfStatusNotifications":[0,{"List":[)" +
                               repeated(Bounds::maxFlightStates - 100001, "{}") + R"(]}]}]})";
    const std::string planNumbers = "{" + range + R"("FlightPlans":[)" + repeated(beyond, "{}") + "]}";
    const std::string planList =
        R"({"FlightListInfo":{"Icao":"DLH","Tails":"D"},"FlightList":[)" + repeated(beyond, "{}") + "]}";
    const std::string profiles = R"({"AocProfiles":{"FlightId":"F","List":[)" + repeated(beyond, "0") + "]}}";
    const std::vector<Refused> cases = {
        {"flights", flights, flightList,
         "DecodeFlightList: reply refused, " + beyondItsBytes(Bounds::floorEntries, "flights", flights) +
             "; nothing of it is read\n"},
        // A reply whose bytes pay for its flights still holds no more than the bound.
        {"flights paid for by the reply's size", paidFlights, flightList,
         "DecodeFlightList: reply refused, more than " + std::to_string(Bounds::maxEntries) +
             " flights; nothing of it is read\n"},
        // The EFB states, status notification lists and their notifications of all flights count together.
        {"states of all flights", states, flightList,
         "DecodeFlightList: reply refused, " +
             beyondItsBytes(Bounds::floorFlightStates, "EFB states and status notifications", states) +
             "; nothing of it is read\n"},
        {"flight-plan numbers", planNumbers,
         [](const std::string& text) {
             FlightPlanList list;
             const bool read = DecodeFlightPlanList(text, list);
             return std::make_pair(read, !list.plans.empty() || list.range.from != 0);
         },
         "DecodeFlightPlanList: reply refused, " + beyondItsBytes(Bounds::floorEntries, "flight plans", planNumbers) +
             "; nothing of it is read\n"},
        {"flight-plan list", planList,
         [](const std::string& text) {
             FlightPlanListReq reply;
             const bool read = DecodeFlightPlanListReq(text, reply);
             return std::make_pair(read, !reply.items.empty() || !reply.flightListInfo.icao.empty());
         },
         "DecodeFlightPlanListReq: reply refused, " + beyondItsBytes(Bounds::floorEntries, "flight plans", planList) +
             "; nothing of it is read\n"},
        {"profiles", profiles,
         [](const std::string& text) {
             AocFlightProfiles profiles;
             const bool read = DecodeAocProfileList(text, profiles);
             return std::make_pair(read, !profiles.profiles.empty() || !profiles.FlightId.empty());
         },
         "DecodeAocProfiles: reply refused, " + beyondItsBytes(Bounds::floorEntries, "profiles", profiles) +
             "; nothing of it is read\n"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        kivtest::CapturingLogWriter log;
        const auto [read, kept] = c.decode(c.text);
        EXPECT_FALSE(read);
        EXPECT_FALSE(kept);
        EXPECT_EQ(dataLines(log), std::vector<std::string>{c.line});
    }
}

// A reply at a bound is read whole.
TEST(PayloadBoundsTest, AReplyAtABoundIsRead) {
    FlightPlanListReq reply;
    ASSERT_TRUE(DecodeFlightPlanListReq(
        "{" + pad(Bounds::maxEntries * Bounds::bytesPerEntry) + R"("FlightList":[)" +
            repeated(Bounds::maxEntries, R"({"UniqueFlight":{}, "Up2Date":true})") + "]}",
        reply));
    EXPECT_EQ(reply.items.size(), Bounds::maxEntries);

    FlightList list;
    ASSERT_TRUE(DecodeFlightList("{" + pad(Bounds::maxFlightStates * Bounds::bytesPerFlightState) +
                                     R"("Flights":[{"ListOfStatusNotifications":[{"List":[)" +
                                     repeated(Bounds::maxFlightStates - 1, R"({"type":"t"})") + R"(]}]},{"tailnumber":"A"}]})",
                                 list));
    ASSERT_EQ(list.flights.size(), 2u);
    EXPECT_EQ(list.flights.front().statusNotifications.front().notifications.size(), Bounds::maxFlightStates - 1);
}

// Positions are read, not kept: they count against no bound, and one that does not convert is skipped.
TEST(PayloadBoundsTest, PositionsCountAgainstNoBound) {
    FlightList list;
    ASSERT_TRUE(DecodeFlightList(R"({"Flights":[{"position":[)" + repeated(Bounds::maxFlightStates + 1, "{}") +
                                     R"(,{"longitude":"8.5","latitude":"50","altitude":"1","heading":"2",)"
                                     R"("issued_at":"20231114T221320"}]}]})",
                                 list));
    ASSERT_EQ(list.flights.size(), 1u);
    EXPECT_EQ(list.flights.front().position.latitude, 50.0);
}

// Beyond the floor, a reply holds no more elements than its bytes pay for; at the floor, and where
// its bytes pay, it is read. Empty elements count as well.
TEST(PayloadBoundsTest, ElementsBeyondTheFloorArePaidForByTheReplysBytes) {
    const std::string realFlight =
        R"({"tailnumber":"OH-SM1","UniqueFlight":{"FlightID":"SIM001","DepartureDate":"20261210",)"
        R"("DepartureTime":"1200","DepartureAirport":"EFHK"},"flightId":"SIM001","timestamp":"20261218T070000"})";
    struct Case {
        const char* what;
        std::string text;
        bool read;
    };
    const Case cases[] = {
        {"the floor of the smallest flights", R"({"Flights":[)" + repeated(Bounds::floorEntries, R"({"tailnumber":""})") +
                                                  "]}",
         true},
        {"one more", R"({"Flights":[)" + repeated(Bounds::floorEntries + 1, R"({"tailnumber":""})") + "]}", false},
        {"one more, some of them empty",
         R"({"Flights":[)" + repeated(Bounds::floorEntries, "{}") + R"(,{"tailnumber":""}]})", false},
        {"lean real flights beyond the floor", R"({"Flights":[)" + repeated(Bounds::floorEntries + 1, realFlight) + "]}",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kivtest::CapturingLogWriter log;
        FlightList list;
        EXPECT_EQ(DecodeFlightList(c.text, list), c.read);
        if (!c.read) {
            EXPECT_TRUE(list.flights.empty());
            EXPECT_EQ(dataLines(log), std::vector<std::string>{"DecodeFlightList: reply refused, " +
                                                               beyondItsBytes(Bounds::floorEntries, "flights", c.text) +
                                                               "; nothing of it is read\n"});
        }
    }
}

}  // namespace
}  // namespace payloadboundstest
}  // namespace zuz::com
