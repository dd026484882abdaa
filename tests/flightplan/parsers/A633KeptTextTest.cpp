// Every text and attribute value the ARINC 633 reader keeps is one a real plan's field could
// hold: a longer one refuses the plan, before the plan's id is copied into every waypoint.
#include "flightplan/parsers/a633/A633Parser.h"
#include "flightplan/parsers/a633/KeptText.h"

#include "flightplan/records/TFlightPlanElements.h"
#include "tests/flightplan/parsers/A633Documents.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace zuz::fplparser {
namespace {

using a633::KeptText;

// The reader's other refusals begin with the same words, so only what follows the colon shows that
// length was the reason.
const std::string kRefusedForLength = "A633Parser::ParseText - the document is refused: ";

/// A value of the full plan, made `bytes` long; `where` names it as the refusal does.
struct Field {
    // Becomes the last part of the test's name, so it must be unique in the list and hold only
    // letters, digits and underscores.
    const char* name;
    /// The value as the full plan holds it, with what stands before it, so that it is found once.
    std::string value;
    // Need not be unique: CostIndex and FuelValue are both reported as the text of Value, without
    // the element around it.
    std::string where;
    std::size_t most = KeptText::kMaxBytes;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in Field's namespace;
// without it a failure prints the struct as raw bytes.
void PrintTo(const Field& field, std::ostream* out) {
    *out << field.name;
}

/// The full plan with the value made `bytes` long (its first characters kept).
std::string planWith(const Field& field, std::size_t bytes) {
    std::string plan = kivtest::a633::kFullPlan;
    const std::size_t at = plan.find(field.value);
    EXPECT_NE(at, std::string::npos) << field.value;
    // A second match would mean the padding might lengthen another field than the one `where`
    // names.
    EXPECT_EQ(plan.find(field.value, at + 1), std::string::npos) << field.value;
    // Counts the characters after the last quote or angle bracket, which already belong to the
    // value: flightPlanId="FP-1 has 18 characters with the quote at index 13, so tail is 18 - 13 -
    // 1 = 4 and bytes - 4 are added. `bytes` must not be smaller than tail, or the unsigned
    // subtraction wraps.
    const std::size_t tail = field.value.size() - std::string(field.value).find_last_of("\">") - 1;
    plan.insert(at + field.value.size(), std::string(bytes - tail, 'x'));
    return plan;
}

class A633KeptTextTest : public ::testing::TestWithParam<Field> {
protected:
    A633Parser parser;
    kivtest::CapturingLogWriter log;
};

// The padding spoils dates and numbers (35 becomes 35xxx...), yet the plan is still read: length
// alone decides here, not whether the value makes sense.
TEST_P(A633KeptTextTest, AValueAsLongAsAnyPlansIsKeptWhole) {
    TFlightPlanElements plan;
    EXPECT_EQ(parser.Parse(planWith(GetParam(), GetParam().most), plan), -1) << log.all().substr(0, 2000);
    EXPECT_TRUE(plan.valid);
}

TEST_P(A633KeptTextTest, ALongerValueRefusesThePlan) {
    TFlightPlanElements plan;
    // One byte over the limit is the shortest value that must be refused, so together with the
    // test above this pins the exact boundary.
    EXPECT_EQ(parser.Parse(planWith(GetParam(), GetParam().most + 1), plan), 0);
    EXPECT_FALSE(plan.valid);
    // A refusal for length leaves nothing behind, not even the id, although the id itself is of
    // normal length in nearly all of these cases.
    EXPECT_TRUE(plan.waypoints.empty());
    EXPECT_TRUE(plan.flightPlanId.empty());
    EXPECT_TRUE(log.contains(kRefusedForLength + GetParam().where + " is longer than any plan's (" +
                             std::to_string(GetParam().most + 1) + " bytes, at most " +
                             std::to_string(GetParam().most) + ")"))
        << log.all().substr(0, 2000);
    EXPECT_FALSE(log.contains("Parsing A633 XML Flight Plan done."));
}

// Each value carries enough of the text before it to occur once: XY123 stands in two elements, and
// SYD is reached through YSSY. The closing quote or tag is left off so that the padding goes
// inside the value.
INSTANTIATE_TEST_SUITE_P(
    Fields, A633KeptTextTest,
    ::testing::Values(
        Field{"PlanId", R"(flightPlanId="FP-1)", "the attribute flightPlanId of FlightPlan"},
        Field{"VersionNumber", R"(versionNumber="7)", "the attribute versionNumber of M633Header"},
        Field{"Registration", R"(aircraftRegistration="D-ABCD)", "the attribute aircraftRegistration of Aircraft"},
        Field{"IcaoType", "<AircraftICAOType>A320", "the text of AircraftICAOType"},
        Field{"FlightIdentifier", "<FlightIdentifier>XY123", "the text of FlightIdentifier"},
        Field{"AirlineCode", R"(airlineIATACode="XY)", "the attribute airlineIATACode of FlightNumber"},
        Field{"OriginDate", R"(flightOriginDate="2026-03-05)", "the attribute flightOriginDate of Flight"},
        Field{"AirportName", R"(airportName="Frankfurt)", "the attribute airportName of DepartureAirport"},
        Field{"AirportCode", "<AirportICAOCode>YSSY</AirportICAOCode><AirportIATACode>SYD",
              "the text of AirportIATACode"},
        Field{"CommercialNumber", "<CommercialFlightNumber>XY123", "the text of CommercialFlightNumber"},
        Field{"CostIndex", "<CostIndex><Value>35", "the text of Value"},
        Field{"FuelValue", R"(<Value unit="kg">5000.5)", "the text of Value"},
        Field{"WaypointId", R"(waypointId="EDDF)", "the attribute waypointId of Waypoint"},
        Field{"LongName", R"(waypointLongName="Frankfurt Main)", "the attribute waypointLongName of Waypoint"},
        Field{"WptText", "<WPT>NAMED", "the text of WPT"},
        Field{"CoordinatesText", "<Coordinates>N4807.5 E01134.5", "the text of Coordinates"},
        Field{"Latitude", R"(latitude="3600)", "the attribute latitude of Coordinates"},
        Field{"AirwayType", R"(<Airway type="Airway)", "the attribute type of Airway"},
        Field{"Constraint", R"(<AltitudeConstraint type="AT_ABOVE">FL100)", "the text of AltitudeConstraint"},
        Field{"TrackType", R"(<Value unit="deg" type="true)", "the attribute type of Value"},
        Field{"Runway", "<PlannedRunway>25C", "the text of PlannedRunway"},
        Field{"Procedure", "<TerminalProcedure>OBOKA1G", "the text of TerminalProcedure"},
        Field{"RouteDescription", "<RouteDescription>DCT ABC UL9 DEF", "the text of RouteDescription",
              KeptText::kMaxRouteDescriptionBytes}),
    [](const ::testing::TestParamInfo<Field>& info) { return std::string(info.param.name); });

TEST(A633KeptIdTest, ThePlansIdAsLongAsAnyPlansGoesIntoEveryWaypointAndAirport) {
    A633Parser parser;
    std::string document = kivtest::a633::kFullPlan;
    const std::string id(KeptText::kMaxBytes, 'I');
    // The 4 is the length of FP-1; only its first occurrence, the plan's own id, is replaced.
    document.replace(document.find("FP-1"), 4, id);
    TFlightPlanElements plan;
    ASSERT_EQ(parser.Parse(document, plan), -1);
    EXPECT_EQ(plan.flightPlanId, id);
    for (const FlightPlanWaypoint& waypoint : plan.waypoints) {
        EXPECT_EQ(waypoint.waypointText3, id);
    }
    EXPECT_EQ(plan.alternateRoute.at(0).waypointText3, id);
    // The departure and contingency airports are the first and last that the reader numbers in
    // this plan, so the id is seen to reach both ends of that list.
    EXPECT_EQ(plan.departureArrival.departureAirport.airportExtraText, id);
    EXPECT_EQ(plan.contingencyAirport.airportExtraText, id);
}

}  // namespace
}  // namespace zuz::fplparser
