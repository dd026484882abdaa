/*
 * Pins down what the ICAO parser reads from whole FPL messages and from their separate fields,
 * down to exact waypoints, levels, names, codes and positions. A test sends a text through parse()
 * into the fixture's record and then looks at the record and at the parser's last error; tables of
 * cases cover routes, names from item 18 and errors. Accepted text gives -1, refused text gives a
 * position, and the code tells the kind of fault. The navigation world is shared by the tests of a
 * suite, while parser, record and log are new for each test.
 */
#include "flightplan/parsers/IcaoParser.h"

#include "flightplan/geodesy/Geodesy.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "tests/flightplan/IcaoWorld.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

namespace zuz::fplparser {
namespace {

std::vector<std::string> identsOf(const TFlightPlanElements& record) {
    std::vector<std::string> idents;
    for (const FlightPlanWaypoint& waypoint : record.waypoints) {
        idents.push_back(waypoint.identifier);
    }
    return idents;
}

// Altitudes are in hundreds of feet, with 0 for the aerodromes at both ends.
std::vector<double> levelsOf(const TFlightPlanElements& record) {
    std::vector<double> levels;
    for (const FlightPlanWaypoint& waypoint : record.waypoints) {
        levels.push_back(waypoint.geometry.altitude);
    }
    return levels;
}

/// A message around a route item and a destination item.
std::string message(const std::string& route, const std::string& destination = "LKTB0537",
                    const std::string& departure = "LKPR1805") {
    // The items from the aircraft on start on a new line with a dash, so the route ends in a line
    // feed; the error markers that end in a line feed rely on that.
    return "(FPL-ABC123-IS\n-B738/M-SDFGHILORVWXYZ/LB1\n-" + departure + "\n-" + route + "\n-" + destination +
           "\n-DOF/150812)";
}

class IcaoParserTest : public ::testing::Test {
protected:
    // Building the world is kept to once per suite. The table classes below derive from this
    // fixture and run as suites of their own, so each of them builds and deletes its own world
    // through the same static pointer.
    static void SetUpTestSuite() { world = new kivtest::IcaoWorld(); }
    static void TearDownTestSuite() {
        delete world;
        world = nullptr;
    }
    void SetUp() override { parser.setAiracDataManager(world->navigation.get()); }

    int parse(const std::string& text) { return parser.Parse(text, record); }

    static kivtest::IcaoWorld* world;
    kivtest::CapturingLogWriter log{zuz::LOG_DEBG};
    IcaoParser parser;
    TFlightPlanElements record;
};

kivtest::IcaoWorld* IcaoParserTest::world = nullptr;

TEST_F(IcaoParserTest, ReadsAWholeMessage) {
    const std::string text =
        "(FPL-ABC123-IS -B738/M-SDFGHILORVWXYZ/LB1 -LKPR1805 -N0450F330 DCT VELKU -LKTB0537 -DOF/150812)";
    // A result of -1 means accepted; 0 would already be a position, the first character.
    EXPECT_EQ(parse(text), -1);
    EXPECT_TRUE(record.valid);
    EXPECT_EQ(parser.getLastErrorCode(), -1);
    EXPECT_EQ(parser.getLastErrorPosition(), -1);
    EXPECT_EQ(record.flightIdentifier, "ABC123");
    EXPECT_EQ(record.commercialFlightNumber, "ABC123");
    EXPECT_EQ(record.departureArrival.departureAirport.airportIcaoCode, "LKPR");
    EXPECT_EQ(record.departureArrival.scheduledTimeOfDeparture, "18:05");
    EXPECT_EQ(record.departureArrival.arrivalAirport.airportIcaoCode, "LKTB");
    EXPECT_EQ(record.summaryTimes.scheduledTimeOfArrival, "05:37");
    // The six digits are year, month and day: 150812 becomes 2015-08-12, the century being added.
    EXPECT_EQ(record.departureArrival.flightOriginDate, "2015-08-12");
    // The route text is kept as written up to the dash, so the blank before the dash stays.
    EXPECT_EQ(record.route.routeDescription, "N0450F330 DCT VELKU ");
    EXPECT_EQ(record.route.initialAltitude, 330);
    EXPECT_EQ(record.route.initialAltitudeUnit, 0);
    EXPECT_EQ(identsOf(record), (std::vector<std::string>{"LKPR", "VELKU", "LKTB"}));
    // The departure and the destination frame the route as waypoints at level 0, and VELKU takes
    // the 330 of the leading group.
    EXPECT_EQ(levelsOf(record), (std::vector<double>{0, 330, 0}));
    EXPECT_EQ(record.waypoints[1].countryIcaoCode, "LK");
    EXPECT_TRUE(record.waypoints[1].geometry.positionValid);
    EXPECT_NEAR(record.waypoints[0].geometry.position.latitude, 50.100833, 1e-6);
}

TEST_F(IcaoParserTest, ReadsAMessageWhoseRouteIsOnlyDct) {
    ASSERT_EQ(parse("(FPL-N12345-IG-SR22/L-S/S-KSEA1414-N0220F090 DCT-PAEN0600-DOF/170428)"), -1) << log.all();
    EXPECT_TRUE(record.valid);
    EXPECT_EQ(identsOf(record), (std::vector<std::string>{"KSEA", "PAEN"}));
    EXPECT_EQ(record.route.routeDescription, "N0220F090 DCT");
    EXPECT_EQ(record.departureArrival.flightOriginDate, "2017-04-28");
}

TEST_F(IcaoParserTest, AerodromesWithoutDesignatorAreNamedFromItem18AndLeftOffTheRoute) {
    // ZZZZ stands for an aerodrome without a code. Its name comes from DEP/ or DEST/, running over
    // blanks up to the next indicator, and it gives no waypoint, so the route starts at VELKU and
    // ends at TUMPO.
    ASSERT_EQ(parse("(FPL-OKABC-VG\n-C172/L-SDFGY/S\n-ZZZZ0800\n-N0100VFR VELKU DCT TUMPO\n-ZZZZ0130 LKTB\n"
                    "-DEP/BRNIK STRIP 4930N01530E DEST/ZABOVRESKY DOF/150812 RMK/GLIDER TOW)"),
              -1)
        << log.all();
    EXPECT_EQ(identsOf(record), (std::vector<std::string>{"VELKU", "TUMPO"}));
    EXPECT_EQ(record.departureArrival.departureAirport.airportIcaoCode, "BRNIK STRIP 4930N01530E");
    EXPECT_EQ(record.departureArrival.arrivalAirport.airportIcaoCode, "ZABOVRESKY");
    EXPECT_EQ(record.departureArrival.scheduledTimeOfDeparture, "08:00");
    EXPECT_EQ(record.departureArrival.flightOriginDate, "2015-08-12");
    ASSERT_EQ(record.alternateAirports.size(), 1u);

    // Without the name in item 18 there is nothing to show for the aerodrome.
    EXPECT_EQ(parse("(FPL-OKABC-VG-C172/L-S/S-ZZZZ0800-N0100VFR VELKU-LKTB0130-DEST/ZABOVRESKY)"), 25);
    // Position 25 is the first Z of the departure group, and code 4 belongs to the departure. The
    // second message gives only DEP/, so its ZZZZ destination is refused with code 9, at the Z at
    // 49.
    EXPECT_EQ(parser.getLastErrorCode(), 4);
    EXPECT_EQ(parse("(FPL-OKABC-VG-C172/L-S/S-LKPR0800-N0100VFR VELKU-ZZZZ0130-DEP/BRNIK)"), 49);
    EXPECT_EQ(parser.getLastErrorCode(), 9);
}

// The item 18 text includes its own ending, so that a message can also lack the closing
// parenthesis.
struct AerodromeNameCase {
    const char* name;
    std::string item18;
    std::string departure;
    std::string destination;
};

// GoogleTest finds this by argument lookup and prints the case name; otherwise it would show the
// struct as raw bytes.
void PrintTo(const AerodromeNameCase& c, std::ostream* out) {
    *out << c.name;
}

class AerodromeNameTable : public IcaoParserTest, public ::testing::WithParamInterface<AerodromeNameCase> {};

// The closing parenthesis ends the message, and with it the last name of item 18.
TEST_P(AerodromeNameTable, EndsAtTheNextIndicatorOrTheEndOfTheMessage) {
    const AerodromeNameCase& c = GetParam();
    ASSERT_EQ(parse("(FPL-OKABC-VG-C172/L-S/S-ZZZZ0800-N0100VFR VELKU DCT TUMPO-ZZZZ0130-" + c.item18), -1)
        << log.all();
    EXPECT_EQ(record.departureArrival.departureAirport.airportIcaoCode, c.departure);
    // The name taken from item 18 goes to the code field and to the name field alike.
    EXPECT_EQ(record.departureArrival.departureAirport.airportName, c.departure);
    EXPECT_EQ(record.departureArrival.arrivalAirport.airportIcaoCode, c.destination);
    EXPECT_EQ(record.departureArrival.flightOriginDate, "2015-08-12");
}

// The order of the indicators varies so that either name comes last in some case. A name keeps its
// inner blanks, as MY FIELD 4930N01530E shows, but loses a blank or line feed before the
// parenthesis, and what follows the parenthesis is ignored: from OTHER)X Y only OTHER remains. The
// function at the end names the tests, which takes case names that are unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Item18, AerodromeNameTable,
    ::testing::Values(AerodromeNameCase{"BeforeTheDate", "DEP/MYFIELD DEST/OTHER DOF/150812)", "MYFIELD", "OTHER"},
                      AerodromeNameCase{"DepartureLast", "DEST/OTHER DOF/150812 DEP/MYFIELD)", "MYFIELD", "OTHER"},
                      AerodromeNameCase{"DestinationLast", "DOF/150812 DEP/MYFIELD DEST/OTHER)", "MYFIELD", "OTHER"},
                      AerodromeNameCase{"LastOfSeveralWords", "DEST/OTHER DOF/150812 DEP/MY FIELD 4930N01530E)",
                                        "MY FIELD 4930N01530E", "OTHER"},
                      AerodromeNameCase{"BlankBeforeTheParenthesis", "DOF/150812 DEP/MYFIELD DEST/OTHER )", "MYFIELD",
                                        "OTHER"},
                      AerodromeNameCase{"LineEndBeforeTheParenthesis", "DOF/150812 DEP/MYFIELD DEST/OTHER\n)",
                                        "MYFIELD", "OTHER"},
                      AerodromeNameCase{"NoParenthesis", "DOF/150812 DEP/MYFIELD DEST/OTHER", "MYFIELD", "OTHER"},
                      AerodromeNameCase{"TextAfterTheMessage", "DOF/150812 DEP/MYFIELD DEST/OTHER)X Y", "MYFIELD",
                                        "OTHER"}),
    [](const ::testing::TestParamInfo<AerodromeNameCase>& info) { return std::string(info.param.name); });

struct RouteCase {
    const char* name;
    std::string route;
    std::string departure;
    std::string destination;
    std::vector<std::string> idents;
};

class IcaoRouteTable : public IcaoParserTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(IcaoRouteTable, GivesTheWaypointsInFlyingOrder) {
    const RouteCase& c = GetParam();
    ASSERT_EQ(parse(message(c.route, c.destination, c.departure)), -1) << log.all();
    EXPECT_EQ(identsOf(record), c.idents);
}

// An airway between two points is replaced by its fixes: LON UL9 MALOT puts CPT, NIGIT, STU and
// BANBA in between, and STU UL9 LON walks the same chain backwards. Words that name no point, such
// as IFR, GAT or STAY1/0030, add no waypoint, nor does a procedure next to either aerodrome. The
// letter T ends the reading, so NOWHERE and 6B6B behind it are not refused. Coordinates may stand
// side by side without DCT, and so may two named points if the second ends the route.
INSTANTIATE_TEST_SUITE_P(
    Routes, IcaoRouteTable,
    ::testing::Values(
        RouteCase{"AirwayForwards",
                  "N0450F350 LON UL9 MALOT DCT 53N020W",
                  "EGLL1200",
                  "BIKF0300",
                  {"EGLL", "LON", "CPT", "NIGIT", "STU", "BANBA", "MALOT", "53N020W", "BIKF"}},
        RouteCase{"AirwayBackwardsWithoutRestriction",
                  "N0450F350 STU UL9 LON",
                  "EIDW1200",
                  "EGLL0100",
                  {"EIDW", "STU", "NIGIT", "CPT", "LON", "EGLL"}},
        RouteCase{"AirwayBackwardsWhereOnlyBackwardsIsAllowed",
                  "N0450F350 LON UN601 SPI",
                  "EGLL1200",
                  "EDDF0100",
                  {"EGLL", "LON", "DENUT", "KOK", "SPI", "EDDF"}},
        RouteCase{"AirwayAcrossTheDateLine",
                  "N0450F350 NN G457 TU",
                  "NFFN0100",
                  "NSTU0200",
                  {"NFFN", "NN", "TUBMA", "OSKIB", "ELLOS", "TU", "NSTU"}},
        RouteCase{"NorthAtlanticWithTrackWordAndCoordinatePairs",
                  "N0480F350 LON UL9 MALOT DCT 5400N02000W NATA 5300N03000W 5000N05000W DCT CARPE N331C KENKI DCT "
                  "TOBOR",
                  "EGLL1200",
                  "KJFK0700",
                  {"EGLL", "LON", "CPT", "NIGIT", "STU", "BANBA", "MALOT", "5400N02000W", "5300N03000W", "5000N05000W",
                   "CARPE", "YQX", "KENKI", "TOBOR", "KJFK"}},
        RouteCase{"RouteWords",
                  "N0450F350 VELKU IFR TUMPO NPE VELKU NOR TUMPO PACM VELKU STAY1/0030 TUMPO",
                  "LKPR1805",
                  "LKTB0537",
                  {"LKPR", "VELKU", "TUMPO", "VELKU", "TUMPO", "VELKU", "TUMPO", "LKTB"}},
        RouteCase{"WordBeforeTheFirstPointAndArrivalWordPassedOver",
                  "N0450F350 VELKU5A VELKU DCT TUMPO TUMPO1A",
                  "LKPR1805",
                  "LKTB0537",
                  {"LKPR", "VELKU", "TUMPO", "LKTB"}},
        RouteCase{"ThirdCoordinateEndingTheRouteIsRead",
                  "N0450F350 46N010E 47N011E 48N012E",
                  "LKPR1805",
                  "LKTB0537",
                  {"LKPR", "46N010E", "47N011E", "48N012E", "LKTB"}},
        RouteCase{"NamedPointEndingTheRouteIsRead",
                  "N0450F350 VELKU TUMPO",
                  "LKPR1805",
                  "LKTB0537",
                  {"LKPR", "VELKU", "TUMPO", "LKTB"}},
        RouteCase{"OnlyDct", "N0450F350 DCT", "LKPR1805", "LKTB0537", {"LKPR", "LKTB"}},
        RouteCase{"OnlyAProcedure", "N0450F350 LNZ1A", "LKPR1805", "LKTB0537", {"LKPR", "LKTB"}},
        RouteCase{"OnlyTheTruncationIndicator", "N0450F350 T", "LKPR1805", "LKTB0537", {"LKPR", "LKTB"}},
        RouteCase{"TruncationEndsTheRoute",
                  "N0390F350 VELKU DCT TUMPO T DCT NOWHERE 6B6B",
                  "LKPR1805",
                  "LKTB0537",
                  {"LKPR", "VELKU", "TUMPO", "LKTB"}},
        RouteCase{
            "VfrCruisingLevel", "N0450VFR VELKU DCT TUMPO", "LKPR1805", "LKTB0537", {"LKPR", "VELKU", "TUMPO", "LKTB"}},
        RouteCase{"ChangeToVfrEnRouteAndBack",
                  "N0450F350 VELKU VFR TUMPO IFR DCT VELKU",
                  "LKPR1805",
                  "LKTB0537",
                  {"LKPR", "VELKU", "TUMPO", "VELKU", "LKTB"}},
        RouteCase{"ChangeToVfrWithASpeedAtAPoint",
                  "N0450F350 VELKU/N0120VFR DCT TUMPO/N0450F170 IFR DCT VELKU",
                  "LKPR1805",
                  "LKTB0537",
                  {"LKPR", "VELKU", "TUMPO", "VELKU", "LKTB"}},
        RouteCase{"EuropeanRouteWords",
                  "N0450F350 VELKU OAT DCT TUMPO GAT DCT VELKU IFPSTOP DCT TUMPO IFPSTART DCT VELKU",
                  "LKPR1805",
                  "LKTB0537",
                  {"LKPR", "VELKU", "TUMPO", "VELKU", "TUMPO", "VELKU", "LKTB"}},
        RouteCase{"RouteWordsBeforeTheFirstPoint",
                  "N0450F350 IFPSTOP LNZ1A OAT DCT VELKU",
                  "LKPR1805",
                  "LKTB0537",
                  {"LKPR", "VELKU", "LKTB"}},
        RouteCase{"AProcedureThenDct", "N0450F350 SID DCT VELKU", "LKPR1805", "LKTB0537", {"LKPR", "VELKU", "LKTB"}},
        RouteCase{"CoordinatesSideBySideAndAfterDct",
                  "N0450F350 46N010E 47N011E DCT 48N012E",
                  "LKPR1805",
                  "LKTB0537",
                  {"LKPR", "46N010E", "47N011E", "48N012E", "LKTB"}},
        RouteCase{"VfrAsTheLastElement", "N0450F350 VELKU VFR", "LKPR1805", "LKTB0537", {"LKPR", "VELKU", "LKTB"}},
        RouteCase{"FirstElementWithAGroup",
                  "VELKU/N0450F350 DCT TUMPO",
                  "LKPR1805",
                  "LKTB0537",
                  {"LKPR", "VELKU", "TUMPO", "LKTB"}},
        RouteCase{"FirstElementWithAGroupThenAnAirway",
                  "LON/N0450F350 UL9 STU",
                  "EGLL1200",
                  "EIDW0100",
                  {"EGLL", "LON", "CPT", "NIGIT", "STU", "EIDW"}}),
    [](const ::testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

/// A route item of a filed plan, read in a whole message: accepted with its waypoints, or
/// refused with the code and at the element that give the reason.
struct RealRouteCase {
    const char* name;
    std::string text;
    /// -1: accepted.
    int code;
    /// Accepted: the waypoints. Refused: the element at which the parse stops, first in the text.
    std::vector<std::string> expected;
};

class RealRouteItems : public IcaoParserTest, public ::testing::WithParamInterface<RealRouteCase> {};

TEST_P(RealRouteItems, AreAcceptedOrRefusedWithTheirReason) {
    const RealRouteCase& c = GetParam();
    const int result = parse(c.text);
    if (c.code < 0) {
        ASSERT_EQ(result, -1) << log.all();
        EXPECT_EQ(identsOf(record), c.expected);
        return;
    }
    ASSERT_EQ(c.expected.size(), 1u);
    // The search takes the first hit in the whole message, so the element must not occur earlier,
    // for instance in the departure. For an empty route the element is -EDDF, because the fault is
    // reported at the dash that ends the item.
    const std::size_t at = c.text.find(c.expected.front());
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(result, static_cast<int>(at)) << log.all();
    EXPECT_EQ(parser.getLastErrorCode(), c.code);
}

// An aerodrome repeated next to its own departure or destination group is not added twice:
// LKHV0800 and then DCT LKHV give a single LKHV. A bearing may be 360 but not 361, which gives
// code 10 whether or not the base point is known. Code 11 stands for a blank route or an
// unreadable opening word; once N0450F350 has been read, X0420F350 is taken as a route word and
// gives code 5. The opening airway G597 is joined at YSU, so KWA and SEL follow.
INSTANTIATE_TEST_SUITE_P(
    Filed, RealRouteItems,
    ::testing::Values(
        // Real VFR plan, Czech Republic: aerodromes as route points, the departure named again.
        RealRouteCase{"VfrAerodromesAsPoints",
                      "(FPL-OKABC-VG-C152/L-S/S-LKHV0800-N0065VFR DCT LKHV DCT LKPS DCT BEKTO DCT-LKPR0130-0)",
                      -1,
                      {"LKHV", "LKPS", "BEKTO", "LKPR"}},
        // Real plan, Paris to London, its aerodromes as the whole route.
        RealRouteCase{"AerodromesAsTheWholeRoute",
                      "(FPL-ABC12-IS-A320/M-S/C-LFPG0900-LFPG DCT EGLL-EGLL0105-0)",
                      -1,
                      {"LFPG", "EGLL"}},
        // Real IFR plan, Quebec to Vermont: a Victor airway between two navaids.
        RealRouteCase{"AerodromesAroundAVictorAirway",
                      "(FPL-CGABC-IG-PA28/L-S/S-CYSC1400-N0120A070 CYSC DCT YSC V447 MPV DCT KMPV-KMPV0100-0)",
                      -1,
                      {"CYSC", "YSC", "KLOPS", "MPV", "KMPV"}},
        // Real plan, Yeosu to Seoul Gimpo: an airway opens the route; it is joined at its fix
        // nearest to the departure aerodrome.
        RealRouteCase{"AirwayOpensTheRoute",
                      "(FPL-KAL1602-IS-B738/M-S/C-RKJY0700-N0420F240 G597 SEL-RKSS0045-0)",
                      -1,
                      {"RKJY", "YSU", "KWA", "SEL", "RKSS"}},
        RealRouteCase{"BearingOfThreeHundredSixty",
                      message("N0450F100 VELKU DCT VELKU360060"),
                      -1,
                      {"LKPR", "VELKU", "VELKU360060", "LKTB"}},
        RealRouteCase{"BearingOfNineHundredNinetyNine", message("N0450F100 POINT999999"), 10, {"POINT999999"}},
        RealRouteCase{"BearingOfThreeHundredSixtyOne", message("N0450F100 POINT361060"), 10, {"POINT361060"}},
        RealRouteCase{"BearingAboveAfterAKnownBase",
                      message("N0450F100 VELKU DCT VELKU361060"),
                      10,
                      {"VELKU361060"}},
        RealRouteCase{"EmptyRoute", "(FPL-ABC123-IS-B738/M-S/C-LOWW0800--EDDF0200-0)", 11, {"-EDDF"}},
        RealRouteCase{"BlankRoute", "(FPL-ABC123-IS-B738/M-S/C-LOWW0800- \n-EDDF0200-0)", 11, {"-EDDF"}},
        RealRouteCase{"UnknownSpeedLetter", message("X0420F350 DCT VELKU"), 11, {"X0420F350"}},
        RealRouteCase{"DigitsOnly", message("312400 DCT VELKU"), 11, {"312400"}},
        RealRouteCase{"LowerCaseLevelLetter", message("N0450f350 DCT VELKU"), 11, {"N0450f350"}},
        RealRouteCase{"UnknownFirstWordAfterAGroup", message("N0450F350 X0420F350 DCT VELKU"), 5, {"X0420F350"}}),
    [](const ::testing::TestParamInfo<RealRouteCase>& info) { return std::string(info.param.name); });

TEST_F(IcaoParserTest, AnAirwayOpeningARouteWithoutDepartureIsPassedOver) {
    // An opening airway is joined at the fix nearest to the departure. This record has no
    // departure, so G597 is dropped and the route begins at SEL.
    ASSERT_EQ(parser.ParseICAOFlightPlanRoute("N0420F240 G597 SEL-", record), -1);
    EXPECT_EQ(identsOf(record), (std::vector<std::string>{"SEL"}));

    // A point the airway does not lead to is read as if the airway had been passed over.
    TFlightPlanElements fromYeosu;
    // The departure is read first because both calls fill the same record, which is where the
    // route finds its starting point.
    ASSERT_EQ(parser.ParseICAOFlightPlanDepartureArpt("RKJY0700-", fromYeosu), -1);
    ASSERT_EQ(parser.ParseICAOFlightPlanRoute("N0420F240 G597 VELKU-", fromYeosu), -1);
    EXPECT_EQ(identsOf(fromYeosu), (std::vector<std::string>{"RKJY", "VELKU"}));
}

TEST_F(IcaoParserTest, SpeedAndLevelGroupsSetTheLevels) {
    ASSERT_EQ(parse(message("N0450F350 VELKU/N0450F370 DCT TUMPO")), -1);
    // The group behind a point applies from the next point on: VELKU keeps 350 and TUMPO is the
    // first at 370.
    EXPECT_EQ(levelsOf(record), (std::vector<double>{0, 350, 370, 0}));

    ASSERT_EQ(parse(message("K0830S1130 VELKU")), -1);
    // The figure is kept as written, 1130 tens of metres, with unit 1. The waypoint holds it in
    // hundreds of feet: 11300 m are about 37073 ft, hence 370.
    EXPECT_EQ(record.route.initialAltitude, 1130);
    EXPECT_EQ(record.route.initialAltitudeUnit, 1);
    EXPECT_EQ(levelsOf(record)[1], 370);

    ASSERT_EQ(parse(message("M082F290 VELKU DCT TUMPO/M082A120")), -1);
    EXPECT_EQ(record.route.initialAltitude, 290);
    EXPECT_EQ(levelsOf(record), (std::vector<double>{0, 290, 290, 0}));

    ASSERT_EQ(parse(message("N0450M1100 VELKU")), -1);
    // Unit numbers follow the letter of the level: 0 for F, 1 for S, 2 for A, 3 for M. Here 11000
    // m are about 36089 ft, hence 360.
    EXPECT_EQ(record.route.initialAltitudeUnit, 3);
    EXPECT_EQ(levelsOf(record)[1], 360);

    ASSERT_EQ(parse(message("N0450A045 VELKU")), -1);
    EXPECT_EQ(record.route.initialAltitudeUnit, 2);
}

TEST_F(IcaoParserTest, CruiseClimbChangesTheLevelAfterThePoint) {
    // TUMPO is still reached at 310, and the climb shows at the next point, which takes the lower
    // level 350 and not 390. With PLUS instead of a second level the result is the same.
    ASSERT_EQ(parse(message("N0450F310 VELKU DCT C/TUMPO/N0450F350F390 DCT VELKU")), -1) << log.all();
    EXPECT_EQ(identsOf(record), (std::vector<std::string>{"LKPR", "VELKU", "TUMPO", "VELKU", "LKTB"}));
    EXPECT_EQ(levelsOf(record), (std::vector<double>{0, 310, 310, 350, 0}));
    ASSERT_EQ(parse(message("N0450F310 VELKU DCT C/TUMPO/N0450F350PLUS DCT VELKU")), -1);
    EXPECT_EQ(levelsOf(record)[3], 350);
}

TEST_F(IcaoParserTest, PlacesPointsByCoordinatesAndByBearingAndDistance) {
    ASSERT_EQ(parse(message("N0450F350 VELKU DCT 4630N01030E DCT VELKU090020")), -1) << log.all();
    ASSERT_EQ(record.waypoints.size(), 5u);
    // Minutes are turned into fractions: 4630N is 46 + 30/60 = 46.5 and 01030E is 10.5. A plain
    // coordinate has no country, while a point placed from VELKU takes over LK.
    EXPECT_EQ(record.waypoints[2].geometry.position, LatLon(46.5, 10.5));
    EXPECT_EQ(record.waypoints[2].countryIcaoCode, "");
    const FlightPlanWaypoint& offset = record.waypoints[3];
    // The last six digits are a bearing of 090 degrees and a distance of 020 nautical miles from
    // VELKU.
    EXPECT_EQ(offset.identifier, "VELKU090020");
    EXPECT_EQ(offset.countryIcaoCode, "LK");
    EXPECT_NEAR(haversineNm(LatLon(49.8, 15.2), offset.geometry.position), 20.0, 0.1);
    EXPECT_NEAR(initialBearingDeg(LatLon(49.8, 15.2), offset.geometry.position), 90.0, 0.5);

    // South and west make the degrees negative.
    ASSERT_EQ(parse(message("N0450F350 VELKU DCT 46S010W")), -1);
    EXPECT_EQ(record.waypoints[2].geometry.position, LatLon(-46, -10));
}

TEST_F(IcaoParserTest, TakesTheCandidateNearestToThePreviousPoint) {
    // TOBOR exists in several places. Counted from EGLL the one with country EG is nearest, from
    // KJFK the one with K6, so the choice depends on the point before and not on the order of the
    // data.
    ASSERT_EQ(parse(message("N0450F350 TOBOR", "EGKK0100", "EGLL1200")), -1);
    EXPECT_EQ(record.waypoints[1].countryIcaoCode, "EG");
    ASSERT_EQ(parse(message("N0450F350 TOBOR", "KBOS0100", "KJFK1200")), -1);
    EXPECT_EQ(record.waypoints[1].countryIcaoCode, "K6");
    EXPECT_NEAR(record.waypoints[1].geometry.position.latitude, 41.2, 1e-9);  // the waypoint, not the navaid
}

TEST_F(IcaoParserTest, ReadsAlternatesAndPassesOverUnknownOnes) {
    // ZZZZ and XXXX have the right length but name no known aerodrome, so they are passed over. A
    // word of the wrong length is refused instead, with code 9, as the table of errors shows.
    ASSERT_EQ(parse(message("N0450F350 VELKU", "LKTB0537 LKPR ZZZZ XXXX EDDF")), -1);
    std::vector<std::string> alternates;
    for (const AirportData& airport : record.alternateAirports) {
        alternates.push_back(airport.airportIcaoCode);
        EXPECT_EQ(airport.index, 0);
        EXPECT_EQ(airport.airportName, "");
    }
    EXPECT_EQ(alternates, (std::vector<std::string>{"LKPR", "EDDF"}));
}

struct DateCase {
    std::string tail;
    std::string expected;
};

TEST_F(IcaoParserTest, ReadsTheDateOfFlightDigitByDigit) {
    const std::string head = "(FPL-ABC123-IS -B738/M-S/C -LKPR1805 -N0450F330 DCT VELKU -LKTB0537 -";
    // Six digits are taken and a seventh is ignored, while five give no date. The checks go digit
    // by digit and not by the calendar: 151339 passes as 2015-13-39, but 152812 fails on the 2
    // that opens the month. The century is fixed, making 99 the year 2099. An unreadable date does
    // not refuse the message: the parse still gives -1.
    const std::vector<DateCase> cases = {
        {"DOF/150812", "2015-08-12"},  {"DOF/15081", ""},          {"DOF/1508123)", "2015-08-12"},
        {"DOF/151339)", "2015-13-39"}, {"DOF/152812)", ""},        {"REG/X DOF/990101)", "2099-01-01"},
        {"DOF/1A0812)", ""},           {"RMK/NONE)", ""},
    };
    for (const DateCase& c : cases) {
        ASSERT_EQ(parse(head + c.tail), -1) << c.tail;
        EXPECT_EQ(record.departureArrival.flightOriginDate, c.expected) << c.tail;
    }
}

struct ErrorCase {
    const char* name;
    std::string text;
    int code;
    /// The position is that of the first occurrence of the marker, plus the offset.
    std::string marker;
    // With an empty marker the offset alone is the position. In the cases that break off it is the
    // length of the text, such as 4 for (FPL.
    int offset;
};

class IcaoErrorTable : public IcaoParserTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(IcaoErrorTable, ReportsCodeAndPosition) {
    const ErrorCase& c = GetParam();
    const int expected = c.marker.empty() ? c.offset : static_cast<int>(c.text.find(c.marker)) + c.offset;
    // A marker missing from the text would turn npos into a meaningless position, so the test
    // stops here before using it.
    ASSERT_NE(c.marker.empty() ? 0u : c.text.find(c.marker), std::string::npos);
    EXPECT_EQ(parse(c.text), expected);
    EXPECT_FALSE(record.valid);
    EXPECT_EQ(parser.getLastErrorCode(), c.code);
    EXPECT_EQ(parser.getLastErrorPosition(), expected);
    // A negative code is not looked for in the log. The line for the others carries both the code
    // and the position.
    if (c.code >= 0) {
        EXPECT_TRUE(log.contains("IcaoParser::ParseText: ICAOFPL exception " +
                                 std::to_string(c.code) + " at " + std::to_string(expected)))
            << log.all();
    }
}

// Code 5 is for a word that cannot be read as a route element, 8 for one that does not fit what
// stands before it, such as TUMPO directly after VELKU with more to follow, or LON against the
// direction of UN601. A faulty alternate is reported at the word before it: LKP at LKTB0537, EDDFX
// at LKPR. VFR as a second climb level is reported at its second letter, five characters into
// F350VFR. A route with no dash behind it is refused at the end of the text, here 38.
INSTANTIATE_TEST_SUITE_P(
    Errors, IcaoErrorTable,
    ::testing::Values(
        ErrorCase{"NoMessage", "FPL-ABC123-IS", 1, "", 0}, ErrorCase{"NoDashAfterFpl", "(FPLABC", 3, "ABC", 0},
        ErrorCase{"EndsAfterFpl", "(FPL", 3, "", 4}, ErrorCase{"EndsAfterIdentification", "(FPL-ABC123", 3, "", 11},
        ErrorCase{"MissingItems", "(FPL-ABC123-IS-B738", 3, "", 19},
        ErrorCase{"HourAboveTwo", message("N0450F350 VELKU", "LKTB0537", "LKPR3005"), 4, "LKPR3005", 0},
        ErrorCase{"MinuteAboveFive", message("N0450F350 VELKU", "LKTB0537", "LKPR1860"), 4, "LKPR1860", 0},
        ErrorCase{"DepartureZZZZ", message("N0450F350 VELKU", "LKTB0537", "ZZZZ1805"), 4, "ZZZZ1805", 0},
        ErrorCase{"UnknownDeparture", message("N0450F350 VELKU", "LKTB0537", "XXXX1805"), 4, "XXXX1805", 0},
        ErrorCase{"DepartureGroupEndsTheText", "(FPL-A-I-B-C-LKPR1805", 4, "LKPR", 0},
        ErrorCase{"MessageClosedAfterTheDeparture", "(FPL-KIV100-IS-B738/M-SDFGHILORVWXYZ/LB1-LKPR1805)", 4, "LKPR", 0},
        ErrorCase{"DestinationZZZZ", message("N0450F350 VELKU", "ZZZZ0537"), 9, "ZZZZ0537", 0},
        ErrorCase{"UnknownDestination", message("N0450F350 VELKU", "XXXX0537"), 9, "XXXX0537", 0},
        ErrorCase{"BadDestinationTime", message("N0450F350 VELKU", "LKTB05X7"), 9, "LKTB05X7", 0},
        ErrorCase{"ShortFirstAlternate", message("N0450F350 VELKU", "LKTB0537 LKP"), 9, "LKTB0537", 0},
        ErrorCase{"LongSecondAlternate", message("N0450F350 VELKU", "LKTB0537 LKPR EDDFX"), 9, "LKPR EDDFX", 0},
        ErrorCase{"SecondWordIsNoPointEither", message("N0450F350 LNZ1A XXXX VELKU"), 5, "XXXX", 0},
        ErrorCase{"UnknownWordIsNoProcedure", message("N0450F350 QQQ DCT VELKU"), 5, "QQQ", 0},
        ErrorCase{"UnknownLastWordIsNoProcedure", message("N0450F350 VELKU DCT TUMPO DEFSTAR"), 5, "DEFSTAR", 0},
        ErrorCase{"MistypedLastElement", message("N0450F250 VELKU 6B6B"), 5, "6B6B", 0},
        ErrorCase{"ImpossibleCoordinateLast", message("N0450M0825 VELKU 91N181E"), 5, "91N181E", 0},
        ErrorCase{"MistypedFirstElement", message("N0450F350 6B6B VELKU"), 5, "6B6B", 0},
        ErrorCase{"UnknownPointAfterAPoint", message("N0450F350 VELKU DCT NOWHERE"), 5, "NOWHERE", 0},
        ErrorCase{"LatitudeAboveNinety", message("N0450F350 VELKU DCT 9100N01000E DCT TUMPO"), 5, "9100N", 0},
        ErrorCase{"LongitudeAboveHalfTurn", message("N0450F350 VELKU DCT 46N181E DCT TUMPO"), 5, "46N181E", 0},
        ErrorCase{"BearingDistanceFromNothing", message("N0450F350 VELKU DCT NOWHERE090020 DCT TUMPO"), 5, "NOWHERE",
                  0},
        ErrorCase{"AirwayNotHoldingThePoint", message("N0450F350 VELKU UL9 MALOT"), 8, "UL9", 0},
        ErrorCase{"NamedPointsSideBySide", message("N0450F350 VELKU TUMPO DCT VELKU"), 8, "TUMPO", 0},
        ErrorCase{"AirwayWalkRunsOffItsEnd", message("N0450F350 MALOT UL9 LON", "EGLL0100", "EIDW1200"), 8, "LON\n", 0},
        ErrorCase{"AirwayAgainstItsDirection", message("N0450F350 SPI UN601 LON", "EGLL0100", "EDDF1200"), 8, "LON\n",
                  0},
        ErrorCase{"AirwayFixMissing", message("N0450F350 VELKU Q1 TUMPO"), 8, "TUMPO", 0},
        ErrorCase{"VfrAsSecondCruiseClimbLevel", message("N0450F350 VELKU DCT C/TUMPO/N0450F350VFR"), 6, "F350VFR", 5},
        ErrorCase{"CruiseClimbAfterAPointWithoutDct", message("N0450F350 VELKU C/TUMPO/N0450F350F370 DCT VELKU"), 8,
                  "C/", 0},
        ErrorCase{"CruiseClimbWithoutGroup", message("N0450F350 VELKU DCT C/TUMPO/XYZ"), 5, "/XYZ", 1},
        ErrorCase{"LevelThatIsNoNumber", message("N0450FABC VELKU"), -1, "", 0},
        ErrorCase{"RouteWithoutEndingDash", "(FPL-A-I-B-C-LKPR1805 -N0450F350 VELKU", 3, "", 38}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

TEST_F(IcaoParserTest, FailsWithoutNavigationData) {
    // Code 0 stands for missing navigation data, and position 0 goes with it whatever the text
    // holds. The route field parsed alone answers the same way.
    parser.clearAiracDataManager();
    EXPECT_EQ(parse(message("N0450F350 VELKU")), 0);
    EXPECT_EQ(parser.getLastErrorCode(), 0);
    EXPECT_EQ(parser.ParseICAOFlightPlanRoute("VELKU-", record), 0);
    EXPECT_EQ(parser.getLastErrorCode(), 0);
}

/// Navigation data whose database is not there yet: nothing is found.
class NoDatabase final : public nav::IAiracDataManager {
public:
    bool findNavPoint(const std::string&, nav::NavPointInfo&, const std::vector<int>&) override { return false; }
    void getAirwayLegs(const std::string&, std::vector<nav::AirwayLeg>&) override {}
    bool findFixBySection(const std::string&, const std::string&, const std::string&, nav::NavPointInfo&) override {
        return false;
    }
    bool findAllFixesByIdent(const std::string&, std::vector<nav::NavPointInfo>&) override { return false; }
    bool findArrivalProcedure(const std::string&, std::vector<std::string>&) override { return false; }
    bool findDepartureProcedure(const std::string&, std::vector<std::string>&) override { return false; }
    // This tells a missing database from an unknown aerodrome: both find nothing, but with false
    // here the parser reports code 0 instead of code 4 for the departure.
    bool hasNavigationData() override { return false; }
};

TEST_F(IcaoParserTest, AnAerodromeUnknownForWantOfADatabaseSaysSoAndTheLogNamesTheOperation) {
    NoDatabase empty;
    // The parser belongs to the fixture and outlives this local object, so it is given the shared
    // world again before the test ends.
    parser.setAiracDataManager(&empty);
    EXPECT_EQ(parse(message("N0450F350 VELKU", "LKTB0537", "LFPG1030")), 0);
    EXPECT_EQ(parser.getLastErrorCode(), 0);
    EXPECT_TRUE(log.contains("IcaoParser::ParseText: ICAOFPL exception 0 at 0")) << log.all();

    EXPECT_EQ(parser.ParseICAOFlightPlanDepartureArpt("LFPG1030-", record), 0);
    EXPECT_EQ(parser.getLastErrorCode(), 0);
    EXPECT_TRUE(log.contains("IcaoParser::ParseICAOFlightPlanDepartureArpt: ICAOFPL exception 0 at 0")) << log.all();
    EXPECT_EQ(parser.ParseICAOFlightPlanDestinationArpt("EGLL0100-", record), 0);
    EXPECT_EQ(parser.getLastErrorCode(), 0);

    // With a database, an unknown aerodrome is named as such.
    parser.setAiracDataManager(world->navigation.get());
    EXPECT_EQ(parser.ParseICAOFlightPlanDepartureArpt("XXXX1030-", record), 0);
    EXPECT_EQ(parser.getLastErrorCode(), 4);
    EXPECT_TRUE(log.contains("IcaoParser::ParseICAOFlightPlanDepartureArpt: ICAOFPL exception 4 at 0")) << log.all();
    // NOWHERE begins at index 20 of the fragment: nine characters of group, a blank, VELKU, a
    // blank, DCT and a blank stand before it.
    EXPECT_EQ(parser.ParseICAOFlightPlanRoute("N0450F350 VELKU DCT NOWHERE-", record), 20);
    EXPECT_TRUE(log.contains("IcaoParser::ParseICAOFlightPlanRoute: ICAOFPL exception 5 at 20")) << log.all();
}

TEST_F(IcaoParserTest, ParseStartsFromAnEmptyRecordAndKeepsWhatFailedParsesRead) {
    // These left-over values show that Parse clears the record: seven waypoints become the three
    // of LKPR, VELKU and LKTB.
    record.flightPlanId = "earlier";
    record.waypoints.resize(7);
    ASSERT_EQ(parse(message("N0450F350 VELKU")), -1);
    EXPECT_EQ(record.flightPlanId, "");
    EXPECT_EQ(record.waypoints.size(), 3u);

    EXPECT_GT(parse(message("N0450F350 VELKU DCT NOWHERE")), 0);
    // After a refusal the record holds what was read before the fault, without the destination;
    // valid is what tells a complete plan.
    EXPECT_EQ(identsOf(record), (std::vector<std::string>{"LKPR", "VELKU"}));
    EXPECT_FALSE(record.valid);
}

TEST_F(IcaoParserTest, BuildsAPlanFromTheThreeFields) {
    // The calls fill one record in flying order, departure, route and destination, and the
    // waypoints come out in that order. Each text ends with a dash, which is not part of the
    // stored route.
    EXPECT_EQ(parser.ParseICAOFlightPlanDepartureArpt("LKPR1805-", record), -1);
    EXPECT_EQ(parser.ParseICAOFlightPlanRoute("N0450F350 DCT VELKU DCT TUMPO-", record), -1);
    EXPECT_EQ(parser.ParseICAOFlightPlanDestinationArpt("LKTB0537 EDDF-", record), -1);
    EXPECT_EQ(identsOf(record), (std::vector<std::string>{"LKPR", "VELKU", "TUMPO", "LKTB"}));
    EXPECT_EQ(record.route.routeDescription, "N0450F350 DCT VELKU DCT TUMPO");
    EXPECT_EQ(record.alternateAirports.size(), 1u);
    EXPECT_FALSE(record.valid);  // the fragments leave the flag to the caller

    TFlightPlanElements other;
    // The dash that closes the field is required: without it the same departure group is refused.
    EXPECT_EQ(parser.ParseICAOFlightPlanDepartureArpt("LKPR1805", other), 0);
    EXPECT_EQ(parser.getLastErrorCode(), 4);
    EXPECT_EQ(parser.ParseICAOFlightPlanRoute("VELKU-TUMPO-", other), 5);
    EXPECT_EQ(parser.getLastErrorCode(), 5);
    EXPECT_EQ(parser.ParseICAOFlightPlanRoute("VELKU DCT NAT", other), 10);
    EXPECT_EQ(parser.getLastErrorCode(), 5);
    EXPECT_EQ(parser.ParseICAOFlightPlanDestinationArpt("LKTB0537 LK-", other), 0);
    EXPECT_EQ(parser.getLastErrorCode(), 9);
    // An empty field is accepted without a closing dash and leaves the route text empty.
    EXPECT_EQ(parser.ParseICAOFlightPlanRoute("", other), -1);
    EXPECT_EQ(other.route.routeDescription, "");

    TFlightPlanElements levelOnly;
    EXPECT_EQ(parser.ParseICAOFlightPlanRoute("N0450F350-", levelOnly), -1);
    EXPECT_EQ(levelOnly.route.initialAltitude, 350);
    EXPECT_TRUE(levelOnly.waypoints.empty());
    EXPECT_EQ(levelOnly.route.routeDescription, "N0450F350");
}

TEST_F(IcaoParserTest, FileOperations) {
    kivtest::TempDir dir;
    EXPECT_EQ(parser.GetType(), 3);
    // A missing file counts as refused at position 0 instead of raising an error.
    EXPECT_EQ(parser.ParseFile((dir / "missing.txt").string(), record), 0);
    kivtest::writeFile(dir / "plan.txt", message("N0450F350 VELKU"));
    EXPECT_EQ(parser.ParseFile((dir / "plan.txt").string(), record), -1);
    EXPECT_TRUE(record.valid);
    std::string text;
    // This parser only reads: writing answers false and leaves no file behind.
    EXPECT_FALSE(parser.Write(record, text));
    EXPECT_FALSE(parser.WriteFile(record, (dir / "out.txt").string()));
    EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
}

}  // namespace
}  // namespace zuz::fplparser
