/*
 * Checks how the ICAO route text of a plan is produced: a stored text that parses is kept and
 * cleaned, any other case is written from the waypoints. The fixture's tests build a record with
 * planOf, adjust it, pass it to CreateRouteDescription and read routeDescription, which the call
 * rewrites in place. They share one navigation world, while each test has its own parser and log.
 * The last two tests call the routetext functions directly, so inference, writing, cleaning and
 * wrapping are also checked without a parser.
 */
#include "flightplan/parsers/IcaoParser.h"
#include "flightplan/parsers/IcaoRouteText.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "tests/flightplan/IcaoWorld.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zuz::fplparser {
namespace {

// One line of a test plan. The level uses the unit of the written text, so 350 comes out as F350,
// and airways lists the candidates from which the inference may choose.
struct Point {
    std::string ident;
    double latitude;
    double longitude;
    double level;
    std::vector<std::string> airways;
};

// The two aerodrome codes are set apart from the points, so they have to be given even when the
// first and last point repeat them. Speeds and the chosen airway keep their defaults, which is why
// generated texts start with N0000.
TFlightPlanElements planOf(const std::string& departure, const std::string& arrival, const std::vector<Point>& points) {
    TFlightPlanElements record;
    record.departureArrival.departureAirport.airportIcaoCode = departure;
    record.departureArrival.arrivalAirport.airportIcaoCode = arrival;
    for (const Point& point : points) {
        FlightPlanWaypoint waypoint;
        waypoint.identifier = point.ident;
        waypoint.name = point.ident;
        waypoint.geometry.position = LatLon(point.latitude, point.longitude);
        waypoint.geometry.positionValid = true;
        waypoint.geometry.altitude = point.level;
        for (const std::string& airway : point.airways) {
            // Candidates only: each airway is paired with the point's own ident, and
            // geometry.airway stays unset until the inference or a test fills it.
            waypoint.geometry.geometryValues.emplace_back(point.ident, airway);
        }
        record.waypoints.push_back(waypoint);
    }
    return record;
}

class IcaoRouteDescriptionTest : public ::testing::Test {
protected:
    // Building the world writes a database, so it is done once for the suite. The parsers get a
    // raw pointer into it, and the world is deleted only after the last test's fixture is gone.
    static void SetUpTestSuite() { world = new kivtest::IcaoWorld(); }
    static void TearDownTestSuite() {
        delete world;
        world = nullptr;
    }
    void SetUp() override { parser.setAiracDataManager(world->navigation.get()); }

    static kivtest::IcaoWorld* world;
    // Declared before the parser, so it is capturing when the parser is constructed and outlives
    // it.
    kivtest::CapturingLogWriter log{zuz::LOG_DEBG};
    IcaoParser parser;
};

kivtest::IcaoWorld* IcaoRouteDescriptionTest::world = nullptr;

const std::vector<Point> kPragueBrno = {
    {"LKPR", 50.1, 14.26, 0, {}}, {"VELKU", 49.8, 15.2, 350, {}}, {"TUMPO", 49.5, 16.0, 350, {}},
    {"LKTB", 49.15, 16.69, 0, {}}};

TEST_F(IcaoRouteDescriptionTest, KeepsAStoredRouteWithoutAerodromesAndRunways) {
    TFlightPlanElements record = planOf("LKPR", "LKTB", kPragueBrno);
    record.route.routeDescription = "N0450F350 LKPR DCT VELKU RWY24 DCT TUMPO LKTB";
    parser.CreateRouteDescription(record);
    // LKPR, RWY24 and LKTB go together with the blank behind them. LKTB ends the text and has
    // none, so the blank before it stays. N0450 shows that the stored text was kept, as a
    // generated one would start with N0000.
    EXPECT_EQ(record.route.routeDescription, "N0450F350 DCT VELKU DCT TUMPO ");
    EXPECT_EQ(parser.getLastErrorCode(), -1);
}

TEST_F(IcaoRouteDescriptionTest, AStoredRouteThatDoesNotParseIsReplaced) {
    TFlightPlanElements record = planOf("LKPR", "LKTB", kPragueBrno);
    record.route.routeDescription = "N0450F350 DCT VELKU DCT NOWHERE";
    parser.CreateRouteDescription(record);
    EXPECT_EQ(record.route.routeDescription, "N0000F350 DCT VELKU DCT TUMPO");
    EXPECT_TRUE(log.contains("IcaoParser::CreateRouteDescription() Stored route description is not parsable -> "
                             "generate from waypoints."));
    // The code of the failed parse stays readable after the replacement has been written; -1 is
    // the value after a parse without error.
    EXPECT_EQ(parser.getLastErrorCode(), 5);
}

TEST_F(IcaoRouteDescriptionTest, ExtractsTheRouteItemOfAStoredMessageOrFragment) {
    TFlightPlanElements record = planOf("LKPR", "LKTB", kPragueBrno);
    record.route.routeDescription =
        "(FPL-ABC123-IS -B738/M-S/C -LKPR1805 -N0450F330  DCT\tVELKU -LKTB0537 -DOF/150812)";
    parser.CreateRouteDescription(record);
    // Only the item between departure and destination is left, with its double blank and tab
    // untouched. F330 differs from the 350 of the waypoints and so proves where the text came
    // from.
    EXPECT_EQ(record.route.routeDescription, "N0450F330  DCT\tVELKU ");
    // Parsing the stored text to check it must not add to or replace the waypoints of the record.
    EXPECT_EQ(record.waypoints.size(), 4u);

    record.route.routeDescription = "-LKPR1805 -N0450F350 DCT VELKU -LKTB0537 -DOF/150812";
    parser.CreateRouteDescription(record);
    EXPECT_EQ(record.route.routeDescription, "N0450F350 DCT VELKU ");

    // Two dashes are wrapped into a message without its departure item: written from the waypoints.
    record.route.routeDescription = "-N0450F350 DCT VELKU-";
    parser.CreateRouteDescription(record);
    EXPECT_EQ(record.route.routeDescription, "N0000F350 DCT VELKU DCT TUMPO");

    record.route.routeDescription = "---------N0450F350 DCT VELKU";
    parser.CreateRouteDescription(record);
    EXPECT_EQ(record.route.routeDescription, "N0000F350 DCT VELKU DCT TUMPO");
}

TEST_F(IcaoRouteDescriptionTest, WritesAirwaysFoundFromTheAirwaysThroughEachPoint) {
    TFlightPlanElements record = planOf("EGLL", "EIDW",
                                        {{"EGLL", 51.47, -0.46, 0, {}},
                                         {"LON", 51.49, -0.47, 350, {"UL9", "UN601"}},
                                         {"TOC", 51.49, -1.0, 350, {}},
                                         {"CPT", 51.49, -1.22, 350, {"UL9", "A1"}},
                                         {"NIGIT", 51.32, -2.58, 350, {"UL9"}},
                                         {"STU", 51.99, -5.04, 370, {"UL9"}},
                                         {"BANBA", 52.0, -8.0, 370, {}},
                                         {"EIDW", 53.42, -6.27, 0, {}}});
    record.waypoints[2].geometry.geometryValues.clear();
    parser.CreateRouteDescription(record);
    // TOC has no airways and closes the first run; CPT opens the next. TOC is never written,
    // so LON joins the airway run of CPT, and the level change splits it at NIGIT.
    EXPECT_EQ(record.waypoints[1].geometry.airway, "UL9");
    // The fix of the chosen candidate pair is carried over together with its airway.
    EXPECT_EQ(record.waypoints[1].geometry.geometryText1, "LON");
    EXPECT_EQ(record.waypoints[2].geometry.airway, "");
    EXPECT_EQ(record.waypoints[3].geometry.airway, "UL9");
    EXPECT_EQ(record.waypoints[5].geometry.airway, "UL9");
    EXPECT_EQ(record.waypoints[6].geometry.airway, "");
    // F370 in front is the highest level of the plan, not the 350 at LON. The climb between NIGIT
    // (350) and STU (370) is attached to NIGIT, the last point before the new level, so UL9 has to
    // be named again behind it. CPT lies inside the run and is left out.
    EXPECT_EQ(record.route.routeDescription, "N0000F370 DCT LON UL9 NIGIT/M000F370 UL9 STU DCT BANBA");

    TFlightPlanElements reparsed;
    // Reads the written text back with the same navigation data; -1 means that it parsed.
    EXPECT_EQ(parser.ParseICAOFlightPlanRoute(record.route.routeDescription + "-", reparsed), -1);
}

TEST_F(IcaoRouteDescriptionTest, PseudoWaypointsNeverInterruptAnAirway) {
    TFlightPlanElements record = planOf("EGLL", "EIDW",
                                        {{"EGLL", 51.47, -0.46, 0, {}},
                                         {"LON", 51.49, -0.47, 350, {}},
                                         {"TOC", 51.49, -1.0, 350, {}},
                                         {"CPT", 51.49, -1.22, 350, {}},
                                         {"T_O_D", 51.4, -2.0, 350, {}},
                                         {"NIGIT", 51.32, -2.58, 350, {}},
                                         {"EIDW", 53.42, -6.27, 0, {}}});
    for (std::size_t i : {1, 2, 3, 4, 5}) {
        // The airway is set directly and no candidates are given, so an airway already in the
        // record has to survive. The aerodromes at 0 and 6 stay without one.
        record.waypoints[i].geometry.airway = "UL9";
    }
    parser.CreateRouteDescription(record);
    EXPECT_EQ(record.route.routeDescription, "N0000F350 DCT LON UL9 NIGIT");
}

TEST_F(IcaoRouteDescriptionTest, TerminalProceduresTrimTheWrittenRoute) {
    TFlightPlanElements record = planOf("LKPR", "LKTB",
                                        {{"LKPR", 50.1, 14.26, 0, {}},
                                         {"SID1", 50.0, 14.5, 100, {}},
                                         {"VELKU", 49.8, 15.2, 350, {}},
                                         {"TUMPO", 49.5, 16.0, 350, {}},
                                         {"STAR1", 49.3, 16.4, 100, {}},
                                         {"LKTB", 49.15, 16.69, 0, {}}});
    record.departureProcedure = "VELKU2A";
    record.arrivalProcedure = "TUMPO1B";
    // The initial altitude goes before the levels of the points: F330 is written although VELKU
    // and TUMPO are at 350, and no level change follows. SID1 and STAR1 are dropped because the
    // route starts at the fix in VELKU2A and ends at the one in TUMPO1B.
    record.route.initialAltitude = 330;
    parser.CreateRouteDescription(record);
    EXPECT_EQ(record.route.routeDescription, "N0000F330 DCT VELKU DCT TUMPO");
}

TEST_F(IcaoRouteDescriptionTest, WithoutNavigationDataEveryPointIsWrittenByCoordinates) {
    parser.clearAiracDataManager();
    TFlightPlanElements record = planOf("LKPR", "LKTB", kPragueBrno);
    parser.CreateRouteDescription(record);
    // The minutes are the fraction times 60: 49.8 gives 4948N and 15.2 gives 01512E. No DCT stands
    // between two points written by coordinates.
    EXPECT_EQ(record.route.routeDescription, "N0000F350 DCT 4948N01512E 4930N01600E");
}

TEST_F(IcaoRouteDescriptionTest, EmptyTextsAreWrittenOnlyForRoutes) {
    TFlightPlanElements one = planOf("LKPR", "", {{"LKPR", 50.1, 14.26, 0, {}}});
    parser.CreateRouteDescription(one);
    EXPECT_EQ(one.route.routeDescription, "");

    TFlightPlanElements record = planOf("LKPR", "LKTB", kPragueBrno);
    // The speed in front comes from an en-route point, here VELKU, and 450 is padded to N0450.
    record.waypoints[1].geometry.trueAirSpeed = 450;
    parser.CreateRouteDescription(record);
    EXPECT_EQ(record.route.routeDescription, "N0450F350 DCT VELKU DCT TUMPO");

    // Neither value fits an integer level, and converting such a double is undefined in C++. Only
    // the leading N is checked below, as no particular level is expected.
    record.waypoints[1].geometry.altitude = std::nan("");
    record.waypoints[2].geometry.altitude = 1e300;
    // Without this the text of the previous call would be parsed and kept, and the odd altitudes
    // would not reach the writer.
    record.route.routeDescription.clear();
    parser.CreateRouteDescription(record);
    EXPECT_EQ(record.route.routeDescription.rfind("N", 0), 0u);
}

// Without navigation data every point is written by its coordinates, so these routes pin
// down the framing, the level changes, the pseudo-waypoints and the trimming of the
// terminal parts of the airway inference and the writer.
TEST(IcaoRouteText, InferredAirwaysAreWrittenWithoutNavigationData) {
    struct Case {
        std::vector<Point> points;
        std::string departureProcedure;
        std::string expected;
    };
    // The first case shares L100 on three points, yet no airway is named between coordinates. In
    // the second, TOC is skipped and the step from 100 to 200 is attached to A2. In the third,
    // DELIN5A cuts off SID.
    const Case cases[] = {
        {{{"AAAA", 50, 8, 0, {}},
          {"A1", 50, 9, 100, {"L100"}},
          {"A2", 50, 10, 100, {"L100"}},
          {"A3", 50, 11, 100, {"L100"}},
          {"ZZZZ", 50, 12, 0, {}}},
         "",
         "N0000F100 DCT 5000N00900E 5000N01000E 5000N01100E"},
        {{{"AAAA", 50, 8, 0, {}},
          {"A1", 50, 9, 100, {}},
          {"TOC", 50, 9.5, 100, {}},
          {"A2", 50, 10, 100, {}},
          {"A3", 51, 11, 200, {}},
          {"ZZZZ", 50, 12, 0, {}}},
         "",
         "N0000F200 DCT 5000N00900E 5000N01000E/M000F200 5100N01100E"},
        {{{"AAAA", 43.6, 1.4, 0, {}},
          {"SID", 44, 1.5, 50, {}},
          {"DELIN", 45, 2, 340, {"N605"}},
          {"GOL", 46, 3, 340, {"N605"}},
          {"ZZZZ", 50, 14, 0, {}}},
         "DELIN5A",
         "N0000F340 DCT 4500N00200E 4600N00300E"},
    };
    for (const Case& sample : cases) {
        TFlightPlanElements record = planOf("AAAA", "ZZZZ", sample.points);
        record.departureProcedure = sample.departureProcedure;
        for (FlightPlanWaypoint& waypoint : record.waypoints) {
            for (auto& [fix, airway] : waypoint.geometry.geometryValues) {
                fix.clear();  // as a received plan carries them: the airway without its fix
            }
        }
        // The inference has to run first, since it fills the airway of each point that the writer
        // then reads. The null pointer stands for no navigation data.
        routetext::inferAirways(record);
        routetext::generateFromWaypoints(record, nullptr);
        EXPECT_EQ(record.route.routeDescription, sample.expected) << sample.departureProcedure;
    }
}

TEST(IcaoRouteText, CleaningStopsAtTheEndOfTheText) {
    TFlightPlanElements record;
    record.departureArrival.departureAirport.airportIcaoCode = "LKPR";
    EXPECT_EQ(routetext::cleanStoredRoute(record, "DCT LKPR"), "DCT ");
    EXPECT_EQ(routetext::cleanStoredRoute(record, "A RWY24"), "A ");
    // Two runway tokens are removed and the third stays, so cleaning does not go on through a
    // longer series.
    EXPECT_EQ(routetext::cleanStoredRoute(record, "RWY1 RWY2 RWY3 X"), "RWY3 X");
    EXPECT_EQ(routetext::wrapAsMessage("-A-"), "(FPL-------A-)");
    EXPECT_EQ(routetext::wrapAsMessage("---------"), "");
}

}  // namespace
}  // namespace zuz::fplparser
