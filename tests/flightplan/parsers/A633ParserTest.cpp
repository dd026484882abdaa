/*
 * Feeds whole A633 documents to an A633Parser and compares the filled plan, the return code and
 * the captured log with fixed expectations. The fixture's parse() runs a text through the parser,
 * checks for -1 (read) or 0 (refused) and hands back the plan in either case, while linesWith()
 * counts log lines. Parser and log live for one test, so a test that parses several times sees the
 * log grow unless it clears it. One test also sends a plan through Write and reads the result
 * again.
 */
#include "flightplan/parsers/a633/A633Parser.h"

#include "flightplan/records/TFlightPlanElements.h"
#include "tests/flightplan/parsers/A633Documents.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace zuz::fplparser {
namespace {

class A633ParserTest : public ::testing::Test {
protected:
    // Counts lines, not occurrences, which lets a test tell one line ending in "(3 times)" from
    // three separate lines. The search is case-sensitive.
    long linesWith(const std::string& fragment) const {
        long found = 0;
        for (const auto& line : log.lines()) {
            found += line.text.find(fragment) != std::string::npos ? 1 : 0;
        }
        return found;
    }

    // A wrong return code is recorded but does not stop the test, so callers assert the size of a
    // list before they index into it. The plan of a refused document is returned too, because some
    // tests look at what is left in it.
    TFlightPlanElements parse(const std::string& text, int expected = -1) {
        TFlightPlanElements plan;
        EXPECT_EQ(parser.Parse(text, plan), expected);
        return plan;
    }

    A633Parser parser;
    kivtest::CapturingLogWriter log;
};

TEST_F(A633ParserTest, ReadsEveryFieldOfAFullPlan) {
    const TFlightPlanElements plan = parse(kivtest::a633::kFullPlan);
    EXPECT_TRUE(plan.valid);
    EXPECT_EQ(plan.flightPlanId, "FP-1");
    EXPECT_EQ(plan.versionNumber, 7);
    EXPECT_EQ(plan.aircraft.aircraftRegistration, "D-ABCD");
    EXPECT_EQ(plan.aircraft.aircraftIcaoType, "A320");
    EXPECT_EQ(plan.flightIdentifier, "XY123");
    EXPECT_EQ(plan.airlineIataCode, "XY");
    EXPECT_EQ(plan.commercialFlightNumber, "XY123");
    EXPECT_EQ(plan.departureArrival.flightOriginDate, "2026-03-05");
    EXPECT_EQ(plan.departureArrival.scheduledTimeOfDeparture, "2026-03-05T14:25:00Z");
    // The first argument is a running index over the airports found. The adequate airport is
    // absent and equals noAirport without using up a number, so the contingency airport gets 4 and
    // not 5. The last argument is the plan's id, repeated in each airport.
    EXPECT_EQ(plan.departureArrival.departureAirport, AirportData(0, "Frankfurt", "DepartureAirport", "EDDF", "FRA", "FP-1"));
    EXPECT_EQ(plan.departureArrival.arrivalAirport, AirportData(1, "Sydney", "N/A", "YSSY", "SYD", "FP-1"));
    EXPECT_EQ(plan.enrouteAlternateAirport, AirportData(2, "Munich", "N/A", "EDDM", "", "FP-1"));
    EXPECT_EQ(plan.suitableAirport, AirportData(3, "Suit", "N/A", "LOWW", "VIE", "FP-1"));
    EXPECT_EQ(plan.adequateAirport, noAirport);
    EXPECT_EQ(plan.contingencyAirport, AirportData(4, "Cont", "N/A", "EDDK", "", "FP-1"));
    EXPECT_NEAR(plan.route.initialAltitude, 350.065628, 1e-6);
    EXPECT_EQ(plan.route.routeDescription, "DCT ABC UL9 DEF");
    EXPECT_EQ(plan.costIndex, 35);
    EXPECT_DOUBLE_EQ(plan.performanceFactor, 1.5);
    EXPECT_DOUBLE_EQ(plan.tripFuel, 5000.5);
    EXPECT_EQ(plan.tripFuelUnit, "kg");
    EXPECT_DOUBLE_EQ(plan.takeOffFuel, 7000);
    EXPECT_DOUBLE_EQ(plan.taxiFuel, 200);
    EXPECT_DOUBLE_EQ(plan.zeroFuelWeight, 60);
    EXPECT_EQ(plan.zeroFuelWeightUnit, "t");
    EXPECT_EQ(plan.outTime, "2026-03-05T14:25:00Z");
    EXPECT_EQ(plan.inTime, "2026-03-06T07:55:00Z");
    EXPECT_EQ(plan.taxiOutTime, "PT15M");
    EXPECT_EQ(plan.summaryTimes.scheduledTimeOfArrival, "2026-03-06T08:00:00Z");
    EXPECT_EQ(plan.summaryTimes.estimatedOutTime, "2026-03-05T14:25:00Z");
    EXPECT_EQ(plan.summaryTimes.estimatedInTime, "2026-03-06T07:55:00Z");
    EXPECT_EQ(plan.departureRunway, "25C");
    EXPECT_EQ(plan.departureProcedure, "OBOKA1G");
    EXPECT_EQ(plan.arrivalRunway, "34L");
    EXPECT_EQ(plan.arrivalProcedure, "");

    ASSERT_EQ(plan.alternateRoute.size(), 1u);
    EXPECT_EQ(plan.alternateRoute[0].identifier, "ALT1");
    EXPECT_EQ(plan.alternateRoute[0].waypointText1, "5");  // counted on from the main route
}

TEST_F(A633ParserTest, ReadsWaypointsFieldByField) {
    const TFlightPlanElements plan = parse(kivtest::a633::kFullPlan);
    ASSERT_EQ(plan.waypoints.size(), 4u);  // the BOD without a position is dropped

    const FlightPlanWaypoint& first = plan.waypoints[0];
    const WaypointGeometry& g = first.geometry;
    EXPECT_EQ(first.waypointText1, "0");
    EXPECT_EQ(first.identifier, "EDDF");
    EXPECT_EQ(first.name, "FRANKFURT");
    EXPECT_EQ(first.countryIcaoCode, "ED");
    EXPECT_EQ(first.longName, "Frankfurt Main");
    EXPECT_EQ(first.waypointText3, "FP-1");
    EXPECT_EQ(first.function, kFunctionTopOfClimb);
    EXPECT_EQ(first.altitudeConstraintType, 2);
    EXPECT_EQ(first.altitudeConstraint, "FL100");
    EXPECT_EQ(first.speedConstraintType, 1);
    EXPECT_EQ(first.speedConstraint, "0.80");
    EXPECT_TRUE(first.oddEvenRestriction);
    EXPECT_TRUE(g.positionValid);
    EXPECT_DOUBLE_EQ(g.position.latitude, 50.0);
    EXPECT_DOUBLE_EQ(g.position.longitude, -10.0);
    EXPECT_DOUBLE_EQ(g.altitude, 350.0);
    EXPECT_EQ(g.texts, (WaypointGeometryTexts{"N/A", "N/A", "N/A"}));
    EXPECT_EQ(g.airway, "UL9");
    EXPECT_EQ(g.timeOverWaypoint, "2026-03-05T14:25:00Z");
    EXPECT_DOUBLE_EQ(g.remainingGroundDistance, 1234);
    // Units are kept beside their numbers and not brought to a common one: this waypoint has km
    // and ft where S1 below has NM and ft/100. Code that uses such a number has to look at its
    // unit as well.
    EXPECT_EQ(g.remainingGroundDistanceUnit, "km");
    EXPECT_DOUBLE_EQ(g.estimatedAltitude, 35000);
    EXPECT_EQ(g.estimatedAltitudeUnit, "ft");
    EXPECT_DOUBLE_EQ(g.minimumSafeAltitude, 55);
    EXPECT_EQ(g.minimumSafeAltitudeUnit, "ft/100");
    EXPECT_DOUBLE_EQ(g.estimatedMachNumber, 0.78);
    EXPECT_NEAR(g.trueAirSpeed, 485.961, 1e-3);
    EXPECT_DOUBLE_EQ(g.fuelOnBoard, 7000);
    EXPECT_EQ(g.fuelOnBoardUnit, "kg");
    EXPECT_EQ(g.remainingFlightTime, "PT2H");
    EXPECT_DOUBLE_EQ(g.outboundTrack, 271);
    EXPECT_EQ(g.outboundTrackUnit, "deg");
    EXPECT_EQ(g.outboundTrackType, "true");

    const FlightPlanWaypoint& bod = plan.waypoints[1];
    EXPECT_EQ(bod.identifier, "BOD");
    // The dropped BOD has used up number 1, so this text is not the index in the list: the
    // waypoint at index 1 carries "2". S1 and NAMED then take 3 and 4, which is why the alternate
    // route starts at 5.
    EXPECT_EQ(bod.waypointText1, "2");
    EXPECT_DOUBLE_EQ(bod.geometry.position.latitude, 1.0);

    const FlightPlanWaypoint& south = plan.waypoints[2];
    EXPECT_EQ(south.identifier, "S1");
    // Absent texts do not all read alike: a missing name becomes "N/A", while a missing speed
    // constraint or airway stays empty. A check for absence has to know which of the two its field
    // uses.
    EXPECT_EQ(south.name, "N/A");
    EXPECT_EQ(south.speedConstraintType, 0);  // not a Mach constraint
    EXPECT_EQ(south.speedConstraint, "");
    EXPECT_EQ(south.function, kFunctionNone);
    EXPECT_EQ(south.geometry.airway, "");  // a SID is not an airway
    EXPECT_EQ(south.geometry.remainingGroundDistanceUnit, "NM");
    EXPECT_EQ(south.geometry.estimatedAltitudeUnit, "ft/100");
    EXPECT_EQ(south.geometry.minimumSafeAltitudeUnit, "ft/1000");
    EXPECT_EQ(south.geometry.fuelOnBoardUnit, "t");

    const FlightPlanWaypoint& named = plan.waypoints[3];
    EXPECT_EQ(named.identifier, "NAMED");
    // Compare S1 above, which has an identifier and still gets "N/A" as its name: an identifier
    // alone is not enough to fill the name.
    EXPECT_EQ(named.name, "NAMED");
}

TEST_F(A633ParserTest, BothCoordinateTextsKeepTheirHemisphereAndDecimalMinutes) {
    const TFlightPlanElements plan = parse(kivtest::a633::kFullPlan);
    ASSERT_EQ(plan.waypoints.size(), 4u);
    // The hemisphere's sign covers degrees and minutes together: -(33 + 0.875) is -33.875. Put on
    // the degrees alone it would give -32.125, more than a degree off.
    EXPECT_NEAR(plan.waypoints[2].geometry.position.latitude, -(33 + 52.5 / 60), 1e-9);
    EXPECT_NEAR(plan.waypoints[2].geometry.position.longitude, -(151 + 12.5 / 60), 1e-9);
    // Latitude has two digits of degrees and longitude three, with the rest as minutes: N4807.5 is
    // 48 + 7.5 / 60 = 48.125 and E01134.5 is 11 + 34.5 / 60 = 11.575.
    EXPECT_NEAR(plan.waypoints[3].geometry.position.latitude, 48 + 7.5 / 60, 1e-9);
    EXPECT_NEAR(plan.waypoints[3].geometry.position.longitude, 11 + 34.5 / 60, 1e-9);
}

TEST_F(A633ParserTest, CoordinateTextCasesOfAllFourHemispheres) {
    struct Case {
        const char* text;
        double latitude;
        double longitude;
    };
    // The last two cases are cut short: without a second part the longitude is 0, and a lone
    // hemisphere letter gives 0 for both. S0130.0 checks that the minutes get the sign too, as 1 +
    // 30 / 60 turns into -1.5.
    for (const Case& c : {Case{"N0100.0 E00200.0", 1, 2}, Case{"S0100.0 E00200.0", -1, 2},
                          Case{"N0100.0 W00200.0", 1, -2}, Case{"S0130.0 W00230.0", -1.5, -2.5},
                          Case{"N0100.0", 1, 0}, Case{"N", 0, 0}}) {
        // An empty M633SupplementaryHeader is enough for a document to be read, but it cannot be
        // left out: without it the parser returns 0.
        const std::string text = std::string(R"(<FlightPlan><M633SupplementaryHeader/><Waypoints>
            <Waypoint waypointId="A"><Coordinates>)") + c.text + "</Coordinates></Waypoint></Waypoints></FlightPlan>";
        const TFlightPlanElements plan = parse(text);
        ASSERT_EQ(plan.waypoints.size(), 1u) << c.text;
        EXPECT_NEAR(plan.waypoints[0].geometry.position.latitude, c.latitude, 1e-9) << c.text;
        EXPECT_NEAR(plan.waypoints[0].geometry.position.longitude, c.longitude, 1e-9) << c.text;
        // Holds even for the text "N", so the flag does not vouch for a complete coordinate text;
        // a position of 0, 0 may come from a truncated one.
        EXPECT_TRUE(plan.waypoints[0].geometry.positionValid);
    }
}

TEST_F(A633ParserTest, ReadsTheAlternativeNamesAndForms) {
    const TFlightPlanElements plan = parse(kivtest::a633::kAlternativePlan);
    // A plan that lacks these values is still read, and the gaps show up as 0, an empty text or
    // "N/A" depending on the field.
    EXPECT_EQ(plan.versionNumber, 0);
    EXPECT_EQ(plan.aircraft.aircraftRegistration, "");
    EXPECT_EQ(plan.departureArrival.departureAirport.airportName, "Nowhere");
    EXPECT_EQ(plan.departureArrival.departureAirport.airportFunction, "N/A");
    EXPECT_EQ(plan.departureArrival.departureAirport.airportIcaoCode, "");
    EXPECT_EQ(plan.departureArrival.arrivalAirport.airportIcaoCode, "LKPR");
    EXPECT_EQ(plan.departureArrival.arrivalAirport.airportIataCode, "PRG");
    EXPECT_DOUBLE_EQ(plan.route.initialAltitude, 350);
    EXPECT_EQ(plan.costIndex, 0);
    EXPECT_EQ(plan.tripFuelUnit, "N/A");
    ASSERT_EQ(plan.waypoints.size(), 2u);
    const WaypointGeometry& g = plan.waypoints[0].geometry;
    EXPECT_NEAR(g.position.latitude, 50 + 30.5 / 60, 1e-5);
    EXPECT_NEAR(g.position.longitude, -10, 1e-5);
    EXPECT_DOUBLE_EQ(g.altitude, 360);
    EXPECT_EQ(g.timeOverWaypoint, "2026-01-01T10:00:00Z");
    // This waypoint stays in the list with its flag down, whereas the BOD without a position in
    // the full plan is dropped. Code that walks the waypoints therefore has to check positionValid
    // before using a position.
    EXPECT_FALSE(plan.waypoints[1].geometry.positionValid);

    // All that is missing goes into the plan's one line.
    std::vector<std::string> info;
    for (const auto& line : log.lines()) {
        if (line.level == zuz::LOG_INFO) {
            info.push_back(line.text);
        }
    }
    ASSERT_EQ(info.size(), 1U) << testing::PrintToString(info);
    // rfind with start 0 can match only at the beginning, so this tests for a prefix without
    // searching the rest of a long line.
    EXPECT_EQ(info[0].rfind("Parsing A633 XML Flight Plan done. Parsing missing: ", 0), 0U) << info[0];
    // The messages may come in any order and others may stand between them; only the presence of
    // these is required.
    for (const char* missing : {"Cannot find aircraft registration.", "Cannot find flight number.",
                                "Cannot find departure airport ICAO.", "Cannot find inTime.", "Cannot find outTime.",
                                "Cannot find performance factor.",
                                "Remaining ground distance at waypoint is not presented.",
                                "Fuel on board at waypoint is not presented."}) {
        EXPECT_NE(info[0].find(missing), std::string::npos) << missing;
    }
}

TEST_F(A633ParserTest, EachPlanReadTakesAtMostOneLine) {
    // Waypoints without names, distances or fuel, several times over.
    for (int plan = 0; plan < 3; ++plan) {
        // Without this the second round would count the first round's line as well and exceed the
        // limit of one.
        log.clear();
        parse(kivtest::a633::kFullPlan);
        long shown = 0;
        for (const auto& line : log.lines()) {
            // Counts LOG_INFO and the levels with smaller numbers; lines at higher-numbered levels
            // are not limited by this test.
            shown += line.level <= zuz::LOG_INFO ? 1 : 0;
        }
        EXPECT_LE(shown, 1) << plan;
    }
}

TEST_F(A633ParserTest, CumulatedFlightTimeIsADurationFromTheScheduledDeparture) {
    const std::string document = R"(<FlightPlan flightPlanId="KSEA-PAEN">
  <M633SupplementaryHeader>
    <Flight flightOriginDate="2017-04-28" scheduledTimeOfDeparture="2017-04-28T14:00:00Z"/>
  </M633SupplementaryHeader>
  <Waypoints>
    <Waypoint waypointId="KSEA" waypointName="KSEA">
      <CumulatedFlightTime><EstimatedTime><Value>PT0S</Value></EstimatedTime></CumulatedFlightTime>
    </Waypoint>
    <Waypoint waypointId="SEA" waypointName="SEATTLE">
      <CumulatedFlightTime><EstimatedTime><Value>PT10M50S</Value></EstimatedTime></CumulatedFlightTime>
    </Waypoint>
    <Waypoint waypointId="PAEN" waypointName="KENAI">
      <CumulatedFlightTime><EstimatedTime><Value>P1DT1H2M</Value></EstimatedTime></CumulatedFlightTime>
    </Waypoint>
    <Waypoint waypointId="X" waypointName="X">
      <CumulatedFlightTime><EstimatedTime><Value>PT5M</Value></EstimatedTime></CumulatedFlightTime>
      <TimeOverWaypoint><EstimatedTime><Value>2017-04-28T14:06:00Z</Value></EstimatedTime></TimeOverWaypoint>
    </Waypoint>
  </Waypoints>
</FlightPlan>)";
    const TFlightPlanElements plan = parse(document);
    ASSERT_EQ(plan.waypoints.size(), 4u);
    EXPECT_EQ(plan.waypoints[0].geometry.timeOverWaypoint, "2017-04-28T14:00:00Z");
    // 14:00:00 plus 10 minutes 50 seconds. PT0S above yields the departure itself, so a zero
    // duration counts as a value and not as a missing one.
    EXPECT_EQ(plan.waypoints[1].geometry.timeOverWaypoint, "2017-04-28T14:10:50Z");
    // P1DT1H2M is 25 hours and 2 minutes, which carries the time past midnight and moves the date
    // from the 28th to the 29th.
    EXPECT_EQ(plan.waypoints[2].geometry.timeOverWaypoint, "2017-04-29T15:02:00Z");
    // The waypoint's PT5M would have led to 14:05:00, so 14:06:00 can only be the TimeOverWaypoint
    // value.
    EXPECT_EQ(plan.waypoints[3].geometry.timeOverWaypoint, "2017-04-28T14:06:00Z");  // given, it wins

    // Written back, the plan keeps its durations.
    std::string written;
    // The record holds a clock time for each waypoint, so the writer works the durations out again
    // as that time minus the scheduled departure. The text may therefore differ from what was
    // read: days come back as hours, and the last waypoint's PT5M becomes PT6M, from 14:06 minus
    // 14:00.
    ASSERT_TRUE(parser.Write(plan, written));
    EXPECT_NE(written.find("<CumulatedFlightTime>"), std::string::npos) << written;
    EXPECT_NE(written.find(">PT10M50S<"), std::string::npos) << written;
    EXPECT_NE(written.find(">PT0S<"), std::string::npos) << written;
    EXPECT_NE(written.find(">PT25H2M<"), std::string::npos) << written;  // P1DT1H2M
    EXPECT_NE(written.find(">PT6M<"), std::string::npos) << written;     // the given time over the waypoint
    TFlightPlanElements again;
    // Reading the written text again shows that the changed spelling of the durations loses
    // nothing: PT25H2M leads to the same clock time as P1DT1H2M.
    ASSERT_EQ(parser.Parse(written, again), -1);
    ASSERT_EQ(again.waypoints.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(again.waypoints[i].geometry.timeOverWaypoint, plan.waypoints[i].geometry.timeOverWaypoint);
    }
}

// Waypoint A has a readable duration but no departure to add it to, and B has a text that is no
// duration. Neither is a reason to refuse the plan or drop the waypoint; the time is just left
// empty.
TEST_F(A633ParserTest, CumulatedFlightTimeWithoutADepartureOrDurationGivesNoTime) {
    const std::string document = R"(<FlightPlan><M633SupplementaryHeader/>
  <Waypoints>
    <Waypoint waypointId="A" waypointName="A">
      <CumulatedFlightTime><EstimatedTime><Value>PT10M50S</Value></EstimatedTime></CumulatedFlightTime>
    </Waypoint>
    <Waypoint waypointId="B" waypointName="B">
      <CumulatedFlightTime><EstimatedTime><Value>ten minutes</Value></EstimatedTime></CumulatedFlightTime>
    </Waypoint>
  </Waypoints>
</FlightPlan>)";
    const TFlightPlanElements plan = parse(document);
    ASSERT_EQ(plan.waypoints.size(), 2u);
    EXPECT_EQ(plan.waypoints[0].geometry.timeOverWaypoint, "");
    EXPECT_EQ(plan.waypoints[1].geometry.timeOverWaypoint, "");
    EXPECT_TRUE(log.contains("Cumulated flight time ten minutes is no duration."));
}

TEST_F(A633ParserTest, TimesThatCannotBeReadAreLoggedOncePerPlanWithACount) {
    // Once one line for each waypoint: a route of 25,000 such waypoints was 50,000 lines.
    const std::string waypoint = R"(<Waypoint waypointId="A" waypointName="A">
      <CumulatedFlightTime><EstimatedTime><Value>ten minutes</Value></EstimatedTime></CumulatedFlightTime>
    </Waypoint>)";
    std::string document = "<FlightPlan><M633SupplementaryHeader/><Waypoints>";
    // The waypoints are identical on purpose: their messages have the same text, and that is what
    // allows them to be merged into one line with a count.
    for (int i = 0; i < 3; ++i) {
        document += waypoint;
    }
    document += R"(<Waypoint waypointId="B" waypointName="B">
      <CumulatedFlightTime><EstimatedTime><Value>PT10M</Value></EstimatedTime></CumulatedFlightTime>
    </Waypoint><Waypoint waypointId="C" waypointName="C">
      <CumulatedFlightTime><EstimatedTime><Value>PT20M</Value></EstimatedTime></CumulatedFlightTime>
    </Waypoint></Waypoints></FlightPlan>)";
    parse(document);
    // The capital C matters: the message about the missing departure contains "cumulated flight
    // time" in lower case and is not counted here.
    EXPECT_EQ(linesWith("Cumulated flight time"), 1) << log.all();
    EXPECT_TRUE(log.contains("Parsing: Cumulated flight time ten minutes is no duration. (3 times)")) << log.all();
    EXPECT_EQ(linesWith("Cannot find scheduled departure for cumulated flight time."), 1) << log.all();
    // Two and not five, though no waypoint here has a departure to start from: the duration is
    // checked first, and the three unreadable ones never get as far as the departure. B and C,
    // with PT10M and PT20M, make up the count.
    EXPECT_TRUE(log.contains("Cannot find scheduled departure for cumulated flight time. (2 times)")) << log.all();
}

TEST_F(A633ParserTest, LastWaypointDoesNotReportMissingDistanceOrFuel) {
    // A single waypoint is also the last one, with no route left to fly, so its missing distance
    // and fuel are no gap. Waypoints before the last do get these two messages, as the alternative
    // plan shows.
    parse(R"(<FlightPlan><M633SupplementaryHeader/><Waypoints><Waypoint waypointId="A"/></Waypoints></FlightPlan>)");
    EXPECT_FALSE(log.contains("Remaining ground distance at waypoint is not presented."));
    EXPECT_FALSE(log.contains("Fuel on board at waypoint is not presented."));
}

TEST_F(A633ParserTest, UnreadableNumbersReadAsZero) {
    // The three forms are an absent attribute, a text without digits, and twenty nines, which
    // exceed even an unsigned 64-bit integer. None of them refuses the plan, so a version of 0 may
    // mean missing as well as unreadable.
    for (const char* version : {R"(<M633Header/>)", R"(<M633Header versionNumber="x"/>)",
                                R"(<M633Header versionNumber="99999999999999999999"/>)"}) {
        const std::string text = std::string("<FlightPlan>") + version + "<M633SupplementaryHeader/></FlightPlan>";
        const TFlightPlanElements plan = parse(text);
        EXPECT_EQ(plan.versionNumber, 0) << version;
    }
}

TEST_F(A633ParserTest, RefusesDocumentsWithoutPlanOrHeader) {
    parse("", 0);
    parse("not xml at all", 0);
    EXPECT_TRUE(log.contains("A633Parser::ParseText - xmlReadMemory failed"));
    // A FlightPlan that has no child elements, with or without text in it, is treated as if there
    // were no plan at all.
    parse("<FlightPlan/>", 0);
    parse("<FlightPlan>text only</FlightPlan>", 0);
    EXPECT_TRUE(log.contains("Parsing Error: Cannot find element FlightPlan."));
    // The id is read before the header is looked for, so it stays in the refused plan. Whether a
    // plan can be used must be judged by `valid` or the return code, not by a filled id.
    const TFlightPlanElements plan = parse(R"(<FlightPlan flightPlanId="X"><Other/></FlightPlan>)", 0);
    EXPECT_FALSE(plan.valid);
    EXPECT_EQ(plan.flightPlanId, "X");
    EXPECT_TRUE(log.contains("Parsing Error: Cannot find element M633SupplementaryHeader."));
}

TEST_F(A633ParserTest, CountsPlansAndRestartsAirportAndWaypointCounts) {
    const TFlightPlanElements first = parse(kivtest::a633::kFullPlan);
    const TFlightPlanElements second = parse(kivtest::a633::kFullPlan);
    // The sequence number runs on from one parse to the next, while the airport and waypoint
    // counters start again. If they ran on too, the second plan's departure airport would follow
    // the first plan's index 4, and its first waypoint would come after "5".
    EXPECT_EQ(second.sequenceNumber, first.sequenceNumber + 1);
    EXPECT_EQ(second.departureArrival.departureAirport.index, 0);
    EXPECT_EQ(second.waypoints[0].waypointText1, "0");
}

TEST_F(A633ParserTest, DoesNotExpandEntitiesOrFetchAnything) {
    // A document that declares its own DTD is not read at all.
    const TFlightPlanElements plan = parse(R"(<?xml version="1.0"?>
<!DOCTYPE FlightPlan [<!ENTITY x SYSTEM "file:///etc/passwd">]>
<FlightPlan><M633SupplementaryHeader><FlightIdentifier>&x;</FlightIdentifier></M633SupplementaryHeader></FlightPlan>)",
                                           0);
    // On Unix systems the file named in the entity lists the user root, so that word in the field
    // would show that the entity had been expanded.
    EXPECT_EQ(plan.flightIdentifier.find("root"), std::string::npos);
    // The reason in the log shows that the declaration itself caused the refusal, not some later
    // failure to resolve the entity.
    EXPECT_TRUE(log.contains("A633Parser::ParseText - the document is refused: the document declares its own DTD"));
}

TEST_F(A633ParserTest, RefusesAnElementWithTooManyAttributesBeforeReadingIt) {
    // libxml2 would take minutes over this one start tag.
    std::string text = R"(<FlightPlan><M633SupplementaryHeader)";
    for (int i = 0; i < 100000; ++i) {
        // The names a0, a1 and so on are all different, since a repeated attribute makes the XML
        // malformed and the document could then be refused for that instead.
        text += " a" + std::to_string(i) + "=\"\"";
    }
    text += R"(/><Waypoints/></FlightPlan>)";
    parse(text, 0);
    EXPECT_TRUE(log.contains("A633Parser::ParseText - the document is refused: an element has more than 64 attributes"))
        << log.all().substr(0, 2000);
    // This message would mean that the text had reached libxml2; its absence shows that the
    // attributes are counted before that call, which is what saves the time.
    EXPECT_FALSE(log.contains("xmlReadMemory failed"));
}

}  // namespace
}  // namespace zuz::fplparser
