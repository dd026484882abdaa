// Plans that expand into more waypoints, alternates or kept text than any real plan: refused
// with their own code at the element that passes the bound, before the rest is built.
#include "flightplan/parsers/FullICAOFPLParser.h"
#include "flightplan/parsers/IcaoFplException.h"
#include "flightplan/parsers/IcaoParser.h"
#include "flightplan/parsers/IcaoRouteReader.h"
#include "flightplan/parsers/PlanLimits.h"
#include "flightplan/parsers/a633/XmlMarkupLimit.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "tests/flightplan/MemoryAiracData.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace zuz::fplparser {
namespace {

static_assert(kMaxPlanWaypoints == a633::XmlMarkupLimit::kMaxWaypoints,
              "every plan format takes the same number of waypoints");

constexpr std::size_t kBound = kMaxPlanWaypoints;

std::string copies(const std::string& text, std::size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

/// The in-memory world, counting the look-ups that each point or airway fix costs: what the
/// parse asked for shows how far it went before it stopped.
class CountingNavigation final : public nav::IAiracDataManager {
public:
    bool findNavPoint(const std::string& ident, nav::NavPointInfo& info, const std::vector<int>& kinds) override {
        ++lookups;
        return mWorld.findNavPoint(ident, info, kinds);
    }
    void getAirwayLegs(const std::string& routeIdent, std::vector<nav::AirwayLeg>& legs) override {
        ++lookups;
        ++airwayQueries;
        mWorld.getAirwayLegs(routeIdent, legs);
    }
    bool findFixBySection(const std::string& ident, const std::string& icaoCode, const std::string& section,
                          nav::NavPointInfo& info) override {
        ++lookups;
        return mWorld.findFixBySection(ident, icaoCode, section, info);
    }
    bool findAllFixesByIdent(const std::string& ident, std::vector<nav::NavPointInfo>& points) override {
        ++lookups;
        return mWorld.findAllFixesByIdent(ident, points);
    }
    bool findArrivalProcedure(const std::string& text, std::vector<std::string>& fixes) override {
        return mWorld.findArrivalProcedure(text, fixes);
    }
    bool findDepartureProcedure(const std::string& text, std::vector<std::string>& fixes) override {
        return mWorld.findDepartureProcedure(text, fixes);
    }

    std::size_t lookups = 0;
    std::size_t airwayQueries = 0;

private:
    kivtest::MemoryAiracData mWorld;
};

const std::string kHead = "(FPL-ABC123-IS -B738/M-SDFGHILORVWXYZ/LB1 -EGLL1805 -N0450F330 ";
const std::string kTail = "-EIDW0537 EGLL -DOF/150812)";

class IcaoPlanBoundTest : public ::testing::Test {
protected:
    void SetUp() override { parser.setAiracDataManager(&navigation); }

    kivtest::CapturingLogWriter log{zuz::LOG_ERROR};
    CountingNavigation navigation;
    IcaoParser parser;
    TFlightPlanElements record;
};

/// Documents of about 4 MB that expand into hundreds of thousands of waypoints: refused at
/// the element that takes the plan past the bound, having asked for little more than the
/// bound's worth of look-ups, and holding no more than the bound.
TEST_F(IcaoPlanBoundTest, HostilePlansAreRefusedWhereTheyPassTheBound) {
    const struct {
        const char* name;
        std::string text;
        /// Where the element that passes the bound starts.
        std::size_t refusedAt;
    } cases[] = {
        // 345,000 coordinates side by side; EGLL is the first waypoint, so the bound is passed
        // by the coordinate after the 24,999th.
        {"coordinates", kHead + copies("5000N01000E ", 345000) + kTail, kHead.size() + 24999 * 12},
        // LON, then UL9 out to BANBA (CPT, NIGIT, BANBA) and back DCT to LON, 233,000 times:
        // 4 waypoints a round after EGLL and LON. 6,249 rounds make 24,998; the next walk would
        // end at 25,001, and the point that ends it is named.
        {"airway back and forth", kHead + "LON " + copies("UL9 BANBA DCT LON ", 233000) + kTail,
         kHead.size() + 4 + 6249 * 18 + 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.text.size(), 4u * 1024 * 1024);
        navigation.lookups = 0;
        const int result = parser.Parse(c.text, record);
        EXPECT_EQ(result, static_cast<int>(c.refusedAt));
        EXPECT_EQ(parser.getLastErrorCode(), kIcaoPlanTooLarge);
        EXPECT_FALSE(record.valid);
        EXPECT_LE(record.waypoints.size(), kBound);
        EXPECT_GT(record.waypoints.size(), kBound - 4);
        // Two look-ups at most for each point or fix read: the whole route would have asked for
        // 690,000 or more.
        EXPECT_LE(navigation.lookups, 2 * kBound);
        EXPECT_TRUE(log.contains("ICAOFPL exception 12 at " + std::to_string(c.refusedAt))) << log.all();
    }
}

TEST_F(IcaoPlanBoundTest, AnAirwayWalkedBackAndForthIsAskedForOnce) {
    const std::string route = "LON" + copies(" UL9 BANBA DCT LON", 1000) + "-";
    ASSERT_EQ(parser.ParseICAOFlightPlanRoute(route, record), -1) << log.all();
    EXPECT_EQ(record.waypoints.size(), 1u + 4000u);
    EXPECT_EQ(navigation.airwayQueries, 1u);
}

/// Airways of many legs, all through the same points P0, P1...: each airway walked from P0 to
/// P1 or back adds one waypoint for all its legs.
class LongAirways final : public nav::IAiracDataManager {
public:
    static constexpr int kLegs = 1000;

    bool findNavPoint(const std::string&, nav::NavPointInfo&, const std::vector<int>&) override { return false; }
    void getAirwayLegs(const std::string& routeIdent, std::vector<nav::AirwayLeg>& legs) override {
        if (routeIdent.rfind("AW", 0) != 0) {
            return;
        }
        for (int i = 0; i < kLegs; ++i) {
            nav::AirwayLeg leg;
            leg.sequenceNumber = 10 * (i + 1);
            leg.fixIdent = "P" + std::to_string(i);
            leg.fixIcaoCode = "XX";
            leg.fixSection = "E";
            legs.push_back(leg);
        }
    }
    bool findFixBySection(const std::string& ident, const std::string&, const std::string&,
                          nav::NavPointInfo& info) override {
        info = point(ident);
        return true;
    }
    bool findAllFixesByIdent(const std::string& ident, std::vector<nav::NavPointInfo>& points) override {
        if (ident.rfind('P', 0) != 0) {
            return false;
        }
        points.push_back(point(ident));
        return true;
    }
    bool findArrivalProcedure(const std::string&, std::vector<std::string>&) override { return false; }
    bool findDepartureProcedure(const std::string&, std::vector<std::string>&) override { return false; }

private:
    static nav::NavPointInfo point(const std::string& ident) {
        nav::NavPointInfo info;
        info.ident = ident;
        info.label = "XX";
        info.position = LatLon(50.0 + std::stoi(ident.substr(1)) * 0.01, 10.0);
        return info;
    }
};

/// Every airway named is kept for the parse: the legs of all of them together are bounded, so
/// that a route naming ever new long airways is refused at the one that passes the bound.
TEST(IcaoAirwayBound, TheLegsOfTheAirwaysNamedAreBounded) {
    kivtest::CapturingLogWriter quiet(zuz::LOG_ERROR);
    LongAirways navigation;
    IcaoParser parser;
    parser.setAiracDataManager(&navigation);
    const std::size_t airways = IcaoRouteReader::kMaxAirwayLegs / LongAirways::kLegs;
    const auto route = [](std::size_t count) {
        std::string text = "P0";
        for (std::size_t i = 0; i < count; ++i) {
            text += " AW" + std::to_string(i) + (i % 2 == 0 ? " P1" : " P0");
        }
        return text + "-";
    };
    TFlightPlanElements record;
    ASSERT_EQ(parser.ParseICAOFlightPlanRoute(route(airways), record), -1);
    EXPECT_EQ(record.waypoints.size(), airways + 1);

    const std::string refused = route(airways + 1);
    record = TFlightPlanElements();
    EXPECT_EQ(parser.ParseICAOFlightPlanRoute(refused, record),
              static_cast<int>(refused.find(" AW" + std::to_string(airways) + " ") + 1));
    EXPECT_EQ(parser.getLastErrorCode(), kIcaoPlanTooLarge);
}

/// Exactly the bound is read, one waypoint more is refused, wherever that one comes from: a
/// point, a fix of an airway, or the destination aerodrome.
TEST_F(IcaoPlanBoundTest, TheBoundIsReadAndOneMoreIsRefused) {
    const std::string coordinate = "5000N01000E ";
    const struct {
        const char* name;
        /// A whole message, or a route item alone.
        bool message;
        std::string text;
        /// -1: read with the bound's waypoints; otherwise where the refusal names.
        int refusedAt;
    } cases[] = {
        {"route item of points", false, copies(coordinate, kBound) + "-", -1},
        {"route item of one point more", false, copies(coordinate, kBound + 1) + "-",
         static_cast<int>(kBound * coordinate.size())},
        // LON UL9 BANBA adds LON, CPT, NIGIT and BANBA.
        {"route item ending with an airway", false, copies(coordinate, kBound - 4) + "DCT LON UL9 BANBA-", -1},
        {"route item whose airway passes the bound", false,
         copies(coordinate, kBound - 3) + "DCT LON UL9 BANBA-",
         static_cast<int>((kBound - 3) * coordinate.size() + 12)},
        {"message with both aerodromes", true, kHead + copies(coordinate, kBound - 2) + kTail, -1},
        {"message whose destination passes the bound", true, kHead + copies(coordinate, kBound - 1) + kTail,
         static_cast<int>(kHead.size() + (kBound - 1) * coordinate.size() + 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        record = TFlightPlanElements();
        const int result = c.message ? parser.Parse(c.text, record) : parser.ParseICAOFlightPlanRoute(c.text, record);
        EXPECT_EQ(result, c.refusedAt);
        if (c.refusedAt < 0) {
            EXPECT_EQ(record.waypoints.size(), kBound);
            EXPECT_EQ(parser.getLastErrorCode(), -1);
        } else {
            EXPECT_EQ(parser.getLastErrorCode(), kIcaoPlanTooLarge);
            EXPECT_LE(record.waypoints.size(), kBound);
        }
    }
}

/// Item 16's alternates and the texts the plan keeps whole (item 7, DEP/ and DEST/ names):
/// the bound is read, beyond it the plan is refused at the element.
TEST_F(IcaoPlanBoundTest, AlternatesAndKeptTextsAreBounded) {
    const std::size_t alternates = FullICAOFPLParser::kMaxAlternates;
    const std::size_t longest = FullICAOFPLParser::kMaxKeptTextLength;
    const auto message = [](const std::string& ident, const std::string& departure, const std::string& destination,
                            const std::string& other) {
        return "(FPL-" + ident + "-IS -B738/M-S/C -" + departure + " -N0450F330 LON UL9 BANBA -" + destination +
               " -" + other + " )";
    };
    const auto messageEnded = [](const std::string& ident, const std::string& departure,
                                 const std::string& destination, const std::string& other) {
        return "(FPL-" + ident + "-IS -B738/M-S/C -" + departure + " -N0450F330 LON UL9 BANBA -" + destination +
               " -" + other + ")";
    };
    const std::string name(longest, 'N');
    const std::string full = "EIDW0537" + copies(" EGLL", alternates);
    const struct {
        const char* name;
        std::string text;
        /// -1: read; otherwise where the refusal names, found as the text after the marker.
        const char* marker;
        std::size_t offset;
    } cases[] = {
        {"alternates up to the bound", message("A", "EGLL1805", full, "0"), nullptr, 0},
        {"one alternate more", message("A", "EGLL1805", full + " LKPR", "0"), " LKPR", 1},
        {"800,000 alternates", message("A", "EGLL1805", "EIDW0537 LKPR" + copies(" EGLL", 800000), "0"),
         "EIDW0537", 9 + 5 * alternates},
        {"identification up to the bound", message(std::string(longest, 'I'), "EGLL1805", "EIDW0537", "0"), nullptr,
         0},
        {"identification one character longer", message(std::string(longest + 1, 'I'), "EGLL1805", "EIDW0537", "0"),
         "(FPL-", 5},
        {"4 MB identification", message(std::string(4000000, 'I'), "EGLL1805", "EIDW0537", "0"), "(FPL-", 5},
        {"departure name up to the bound", message("A", "ZZZZ1805", "EIDW0537", "DEP/" + name), nullptr, 0},
        {"departure name one word longer", message("A", "ZZZZ1805", "EIDW0537", "DEP/" + name + " X"), "DEP/", 4},
        // The parenthesis that ends the message is no character of the name before it.
        {"departure name up to the bound at the end", messageEnded("A", "ZZZZ1805", "EIDW0537", "DEP/" + name), nullptr,
         0},
        {"destination name up to the bound at the end",
         messageEnded("A", "EGLL1805", "ZZZZ0537", "DOF/150812 DEST/" + name), nullptr, 0},
        {"departure name one character longer at the end",
         messageEnded("A", "ZZZZ1805", "EIDW0537", "DEP/" + name + "N"), "DEP/", 4},
        {"destination name of 4 MB", message("A", "EGLL1805", "ZZZZ0537", "DEST/" + copies("AB ", 1300000)),
         "DEST/", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        navigation.lookups = 0;
        const int result = parser.Parse(c.text, record);
        // Nothing past the bound is looked up: the alternates beyond it are never asked for.
        EXPECT_LT(navigation.lookups, 64u);
        if (c.marker == nullptr) {
            EXPECT_EQ(result, -1) << log.all();
            continue;
        }
        EXPECT_EQ(result, static_cast<int>(c.text.find(c.marker) + c.offset));
        EXPECT_EQ(parser.getLastErrorCode(), kIcaoPlanTooLarge);
    }
}

}  // namespace
}  // namespace zuz::fplparser
