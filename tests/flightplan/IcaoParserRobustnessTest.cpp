/*
 * Puts the ICAO parser under stress rather than checking single rules: randomly damaged messages,
 * a very long route, look-ups that throw, and one parser shared by four threads. Parse returns -1
 * for an accepted message and otherwise a position in the text, while the error code is asked for
 * separately. The navigation data belong to the test and reach the parser by pointer, so they are
 * declared before the parser and outlive it.
 */
#include "flightplan/parsers/IcaoParser.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "tests/flightplan/MemoryAiracData.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

#include "navdata/airac/AiracDataManagerError.h"

#include <random>
#include <thread>

namespace zuz::fplparser {
namespace {

// Mutated messages in the spirit of the fuzzer, cheap enough for every test run: each parse
// must end with a code and a position inside the text.
TEST(IcaoParserRobustness, MutatedMessagesAlwaysEndWithACodeAndAPosition) {
    kivtest::CapturingLogWriter quiet(zuz::LOG_EMERGENCY);
    kivtest::MemoryAiracData navigation;
    IcaoParser parser;
    parser.setAiracDataManager(&navigation);
    const std::vector<std::string> seeds = {
        "(FPL-ABC123-IS -B738/M-S/C -LKPR1805 -N0450F330 DCT VELKU UN1 TUMPO -LKTB0537 LKPR -DOF/150812)",
        "(FPL-X-I-B-C-EGLL1200 -K0830S1130 LON UL9 BANBA DCT 5230N01000W 53N020W ABC090020 -EIDW0100 -)",
        "(FPL-Y-I-B-C-LKPR0000 -M082F290 C/VELKU/N0450F350PLUS DCT TUMPO NATA VELKU Q1 TUMPO VFR -LKTB2359)",
    };
    const std::string alphabet = "-/ \n()CDFKLMNPRSTVWXZ0123456789ABEIOUY";
    // A fixed seed gives the same 3000 messages on each run, so a failure can be repeated; taking
    // remainders instead of a standard distribution keeps them the same across libraries.
    std::mt19937 random(20240125);
    int failures = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = seeds[static_cast<std::size_t>(round) % seeds.size()];
        const int edits = 1 + static_cast<int>(random() % 6);
        // An edit can empty the text, and the loop must then stop, since a remainder by a size of
        // zero is undefined.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = random() % text.size();
            const char c = alphabet[random() % alphabet.size()];
            switch (random() % 4) {
                case 0:
                    text[at] = c;
                    break;
                case 1:
                    text.insert(at, 1, c);
                    break;
                case 2:
                    text.erase(at, 1 + random() % 8);
                    break;
                default:
                    text.resize(at);
                    break;
            }
        }
        TFlightPlanElements record;
        const int result = parser.Parse(text, record);
        if (result >= 0) {
            ++failures;
            // The position may equal the length: a message that breaks off is refused at its end.
            ASSERT_LE(static_cast<std::size_t>(result), text.size()) << text;
            ASSERT_EQ(parser.getLastErrorPosition(), result) << text;
        } else {
            ASSERT_EQ(parser.getLastErrorCode(), -1) << text;
            ASSERT_GE(record.waypoints.size(), 2u) << text;
        }
        // Half a message is no proper route text, and the field parsers below get the whole
        // message. There is nothing to compare; the calls just have to return without throwing or
        // crashing.
        record.route.routeDescription = text.substr(0, text.size() / 2);
        parser.CreateRouteDescription(record);
        TFlightPlanElements fragment;
        parser.ParseICAOFlightPlanRoute(text, fragment);
        parser.ParseICAOFlightPlanDepartureArpt(text, fragment);
        parser.ParseICAOFlightPlanDestinationArpt(text, fragment);
    }
    // Both bounds guard the test itself: if hardly any message or every message were refused, the
    // mutations would prove little.
    EXPECT_GT(failures, 100);
    EXPECT_LT(failures, 3000);
}

TEST(IcaoParserRobustness, LongRoutesOfAirwaysStayLinear) {
    kivtest::MemoryAiracData navigation;
    IcaoParser parser;
    parser.setAiracDataManager(&navigation);
    std::string route = "N0450F350 LON";
    for (int i = 0; i < 4000; ++i) {
        // Each turn flies from LON to NIGIT over CPT and back, adding CPT, NIGIT, CPT and LON.
        // With the first LON that makes 1 + 4000 * 4 = 16001 waypoints.
        route += " UL9 NIGIT UL9 LON";
    }
    TFlightPlanElements record;
    ASSERT_EQ(parser.ParseICAOFlightPlanRoute(route + "-", record), -1);
    EXPECT_EQ(record.waypoints.size(), 1u + 4000u * 4u);
    EXPECT_EQ(record.waypoints[1].identifier, "CPT");
    EXPECT_EQ(record.waypoints.back().identifier, "LON");
}

/// Navigation data whose database has gone away.
class BrokenNavigation final : public nav::IAiracDataManager {
public:
    // The look-ups throw three different error types, so the parser has to handle more than one of
    // them.
    bool findNavPoint(const std::string&, nav::NavPointInfo&, const std::vector<int>&) override {
        throw nav::AirportError("database is locked");
    }
    void getAirwayLegs(const std::string&, std::vector<nav::AirwayLeg>&) override {
        throw nav::WayError("database is locked");
    }
    bool findFixBySection(const std::string&, const std::string&, const std::string&, nav::NavPointInfo&) override {
        throw nav::WaypointError("database is locked");
    }
    bool findAllFixesByIdent(const std::string&, std::vector<nav::NavPointInfo>&) override {
        throw nav::WaypointError("database is locked");
    }
    bool findArrivalProcedure(const std::string&, std::vector<std::string>&) override { return false; }
    bool findDepartureProcedure(const std::string&, std::vector<std::string>&) override { return false; }
};

TEST(IcaoParserRobustness, NavigationFailuresEndTheParseWithCodeMinusOne) {
    kivtest::CapturingLogWriter log(zuz::LOG_ERROR);
    BrokenNavigation navigation;
    IcaoParser parser;
    parser.setAiracDataManager(&navigation);
    TFlightPlanElements record;
    // The return value 0 marks the failure here; the code alone would not, as -1 is also the code
    // of an accepted message.
    EXPECT_EQ(parser.Parse("(FPL-A-I-B-C-LKPR1805 -N0450F350 VELKU -LKTB0100)", record), 0);
    EXPECT_EQ(parser.getLastErrorCode(), -1);
    EXPECT_EQ(parser.getLastErrorPosition(), 0);
    EXPECT_TRUE(log.contains("database is locked"));

    // Writing a route text never fails: the stored text stays when the look-ups fail.
    log.clear();
    // The log was emptied above, so the message found at the end comes from CreateRouteDescription
    // and not from the parse.
    record.waypoints.resize(3);
    for (FlightPlanWaypoint& waypoint : record.waypoints) {
        waypoint.identifier = "VELKU";
    }
    record.route.routeDescription.clear();
    EXPECT_NO_THROW(parser.CreateRouteDescription(record));
    EXPECT_EQ(record.route.routeDescription, "");
    EXPECT_TRUE(log.contains("database is locked"));
}

TEST(IcaoParserRobustness, ParsesFromSeveralThreadsAtOnce) {
    kivtest::MemoryAiracData navigation;
    IcaoParser parser;
    parser.setAiracDataManager(&navigation);
    const std::string good = "(FPL-A-I-B-C-LKPR1805 -N0450F350 ABC UN1 VELKU -LKTB0100 -0)";
    const std::string bad = "(FPL-A-I-B-C-LKPR1805 -N0450F350 VELKU DCT NOWHERE -LKTB0100 -0)";
    const int badPosition = static_cast<int>(bad.find("NOWHERE"));
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                TFlightPlanElements record;
                const bool even = (t + i) % 2 == 0;
                const int result = parser.Parse(even ? good : bad, record);
                // The good message gives LKPR, ABC, one fix of UN1, VELKU and LKTB, hence five
                // waypoints; the bad one must stop at NOWHERE. State shared between parses would
                // mix the two answers.
                if (even ? (result != -1 || record.waypoints.size() != 5) : result != badPosition) {
                    ++wrong;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace zuz::fplparser
