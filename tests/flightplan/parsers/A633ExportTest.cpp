/*
 * Checks the plan writer by round trip and by the text it produces. samplePlan builds a record,
 * the writer turns it into XML, A633Parser reads that back, and the two records are compared as
 * wholes once adoptReaderBookkeeping has levelled the fields that cannot match. Other tests start
 * from a parsed document or call A633Export directly and search its output for exact fragments.
 * Parse returns -1 when it succeeds, whereas Write and Export return true. A value added to
 * samplePlan has to survive both directions unchanged, or the comparison fails.
 */
#include "flightplan/parsers/a633/A633Export.h"

#include "flightplan/parsers/a633/A633Parser.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "tests/flightplan/parsers/A633Documents.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

namespace zuz::fplparser {
namespace {

// Builds a waypoint whose values come back unchanged from a write and a read. The unit strings
// scale the numbers: 350 in ft/100 is 35,000 ft and 5.5 in ft/1000 is 5,500 ft. Coordinates are
// written as whole arc-seconds, so pass degrees that are a multiple of 1/3600, or the equality
// test sees a shortened value.
FlightPlanWaypoint waypoint(const std::string& id, double lat, double lon) {
    FlightPlanWaypoint w;
    w.identifier = id;
    w.name = id + " name";
    w.countryIcaoCode = "N/A";
    w.longName = "N/A";
    w.geometry.position = LatLon(lat, lon);
    w.geometry.positionValid = true;
    w.geometry.altitude = 350;
    w.geometry.estimatedAltitude = 350;
    w.geometry.estimatedAltitudeUnit = "ft/100";
    w.geometry.minimumSafeAltitude = 5.5;
    w.geometry.minimumSafeAltitudeUnit = "ft/1000";
    w.geometry.fuelOnBoard = 12.25;
    w.geometry.fuelOnBoardUnit = "t";
    w.geometry.remainingGroundDistance = 100;
    w.geometry.remainingGroundDistanceUnit = "NM";
    return w;
}

/// A plan holding only what the writer writes, in the forms the reader gives back.
TFlightPlanElements samplePlan() {
    TFlightPlanElements plan;
    // The ampersand and angle brackets here, the quotes in the registration and the same kind of
    // characters further down make the round trip fail if the writer leaves out the escaping.
    plan.flightPlanId = "ID & <1>";
    plan.versionNumber = 3;
    plan.aircraft.aircraftRegistration = "D-\"AB\"";
    plan.aircraft.aircraftIcaoType = "A320";
    plan.flightIdentifier = "XY123 & Co <b>";
    plan.airlineIataCode = "XY";
    plan.commercialFlightNumber = "XY123";
    plan.departureArrival.flightOriginDate = "2026-03-05";
    // Has to come back as exactly these hours and minutes; the date stands apart in
    // flightOriginDate.
    plan.departureArrival.scheduledTimeOfDeparture = "14:25";
    plan.departureArrival.departureAirport = AirportData(0, "N/A", "N/A", "EDDF", "FRA", "");
    plan.departureArrival.arrivalAirport = AirportData(1, "N/A", "N/A", "LKPR", "PRG", "");
    plan.route.initialAltitude = 350;
    plan.route.routeDescription = "DCT A&B <C>";
    plan.costIndex = 42;
    plan.performanceFactor = 0.5;
    plan.tripFuel = 5000;
    plan.tripFuelUnit = "kg";
    plan.takeOffFuel = 6000.5;
    plan.takeOffFuelUnit = "kg";
    plan.taxiFuel = 100;
    plan.taxiFuelUnit = "kg";
    plan.zeroFuelWeight = 60;
    plan.zeroFuelWeightUnit = "t";
    plan.departureRunway = "25C";
    plan.arrivalRunway = "24";
    plan.outTime = "2026-03-05T14:25:00Z";
    plan.inTime = "2026-03-05T15:30:00Z";
    plan.taxiOutTime = "PT10M";
    // In arc-seconds this is 50.5 * 3600 = 181800 and -10.25 * 3600 = -36900, both whole, so
    // nothing is lost. Of the three waypoints this one alone gets a Mach number, track, times,
    // airway, function and constraints; the other two cover waypoints where these fields keep
    // their defaults.
    FlightPlanWaypoint first = waypoint("EDDF", 50.5, -10.25);
    first.geometry.estimatedMachNumber = 0.78;
    first.geometry.outboundTrack = 90;
    first.geometry.outboundTrackUnit = "deg";
    first.geometry.outboundTrackType = "true";
    first.geometry.timeOverWaypoint = "2026-03-05T14:25:00Z";
    first.geometry.remainingFlightTime = "PT1H";
    first.geometry.airway = "UL9";
    first.function = kFunctionClimb;
    first.altitudeConstraintType = 3;
    first.altitudeConstraint = "FL100 & <up>";
    first.speedConstraintType = 4;
    first.speedConstraint = "0.78";
    first.oddEvenRestriction = true;
    plan.waypoints = {first, waypoint("MID", -33.5, 151.25), waypoint("LKPR", 50.1, 14.25)};
    return plan;
}

/// Puts back what the reader sets anew or cannot know, so that the rest must be equal.
void adoptReaderBookkeeping(TFlightPlanElements& read, const TFlightPlanElements& original) {
    read.valid = original.valid;
    read.sequenceNumber = original.sequenceNumber;
    // samplePlan leaves summaryTimes at its defaults, while the reader fills in the estimated out
    // and in times, so the two would differ.
    read.summaryTimes = original.summaryTimes;
    // The list holds pointers, so the loop changes the airports inside the record and not copies
    // of them.
    for (AirportData* airport : {&read.departureArrival.departureAirport, &read.departureArrival.arrivalAirport}) {
        airport->airportExtraText = "";
    }
    read.enrouteAlternateAirport = original.enrouteAlternateAirport;
    read.suitableAirport = original.suitableAirport;
    read.adequateAirport = original.adequateAirport;
    read.contingencyAirport = original.contingencyAirport;
    for (FlightPlanWaypoint& w : read.waypoints) {
        w.waypointText1.clear();
        w.waypointText3.clear();
        w.geometry.texts = WaypointGeometryTexts();
    }
}

TEST(A633ExportTest, WrittenPlansReadBackEqual) {
    const TFlightPlanElements original = samplePlan();
    A633Parser parser;
    std::string text;
    ASSERT_TRUE(parser.Write(original, text));
    TFlightPlanElements read;
    ASSERT_EQ(parser.Parse(text, read), -1) << text;
    // These checks must stay ahead of adoptReaderBookkeeping, which replaces the summaryTimes that
    // were read with the untouched ones of the original.
    EXPECT_EQ(read.summaryTimes.estimatedOutTime, original.outTime);
    EXPECT_EQ(read.summaryTimes.estimatedInTime, original.inTime);
    adoptReaderBookkeeping(read, original);
    EXPECT_EQ(read, original) << text;
}

// Compares two reads with each other, field by field and not as wholes, because the writer covers
// only a part of what the reader takes from this document.
TEST(A633ExportTest, ReadWriteReadOfATestDocumentKeepsTheWrittenSubset) {
    A633Parser parser;
    TFlightPlanElements first;
    ASSERT_EQ(parser.Parse(kivtest::a633::kFullPlan, first), -1);
    std::string text;
    ASSERT_TRUE(parser.Write(first, text));
    TFlightPlanElements second;
    ASSERT_EQ(parser.Parse(text, second), -1);
    EXPECT_EQ(second.flightIdentifier, first.flightIdentifier);
    EXPECT_EQ(second.departureRunway, first.departureRunway);
    // Has to be an ASSERT: the loop indexes the second list by the size of the first.
    ASSERT_EQ(second.waypoints.size(), first.waypoints.size());
    for (std::size_t i = 0; i < first.waypoints.size(); ++i) {
        // Whole arc-seconds, rounded toward zero.
        EXPECT_NEAR(second.waypoints[i].geometry.position.latitude, first.waypoints[i].geometry.position.latitude, 1 / 3600.0);
        // Cutting to whole arc-seconds loses less than one of them, about 0.000278 degrees. The .0
        // matters, since the integer division 1 / 3600 gives 0 and would leave no tolerance.
        EXPECT_NEAR(second.waypoints[i].geometry.position.longitude, first.waypoints[i].geometry.position.longitude,
                    1 / 3600.0);
        EXPECT_EQ(second.waypoints[i].identifier, first.waypoints[i].identifier);
    }
}

// Pins the exact spelling of the output. The number attribute is what remains of the commercial
// number after the airline code: XY123 less XY gives 123. A factor of 1.0 appears as a plain 1,
// while 0.5 further down appears with six decimals as 0.500000.
TEST(A633ExportTest, WritesTheDocumentedForms) {
    TFlightPlanElements plan = samplePlan();
    plan.performanceFactor = 1.0;
    plan.route.initialAltitudeUnit = 1;
    plan.waypoints[1].geometry.estimatedMachNumber = 0;
    plan.waypoints[1].geometry.outboundTrack = 80;
    A633Export writer;
    std::string text;
    ASSERT_TRUE(writer.Export(plan, text));
    EXPECT_NE(text.find(R"(<FlightNumber airlineIATACode="XY" number="123">)"), std::string::npos) << text;
    EXPECT_NE(text.find("<PerformanceFactor>1</PerformanceFactor>"), std::string::npos);
    // 350 is also the altitude of the waypoints, so the search is confined to the InitialAltitude
    // element. The bare Value tag means that no unit attribute is expected when
    // initialAltitudeUnit is 1.
    const std::size_t altitude = text.find("<InitialAltitude>");
    ASSERT_NE(altitude, std::string::npos);
    const std::string altitudeElement = text.substr(altitude, text.find("</InitialAltitude>") - altitude);
    EXPECT_NE(altitudeElement.find("<Value>350</Value>"), std::string::npos) << altitudeElement;
    EXPECT_NE(text.find(R"(latitude="181800" longitude="-36900")"), std::string::npos);
    EXPECT_NE(text.find("<Value>0.780000</Value>"), std::string::npos);
    // Searching from MID onwards leaves out the first waypoint, which has a Mach number and a
    // track of its own, and takes in the last two. MID has a Mach number of 0, and a track of 80
    // with neither unit nor type; neither element may appear for it.
    EXPECT_EQ(text.find("<MachNumber>", text.find("MID")), std::string::npos);
    EXPECT_EQ(text.find("<Tracks>", text.find("MID")), std::string::npos);
    EXPECT_NE(text.find("XY123 &amp; Co &lt;b&gt;"), std::string::npos);
    EXPECT_NE(text.find(R"(xmlns="http://aeec.aviation-ia.net/633")"), std::string::npos);

    // Without a commercial number there is nothing to derive the number attribute from, so it
    // disappears while the airline code stays.
    plan.commercialFlightNumber.clear();
    plan.performanceFactor = 0.5;
    ASSERT_TRUE(writer.Export(plan, text));
    EXPECT_NE(text.find(R"(<FlightNumber airlineIATACode="XY">)"), std::string::npos);
    EXPECT_NE(text.find("<PerformanceFactor>0.500000</PerformanceFactor>"), std::string::npos);
}

TEST(A633ExportTest, UnknownFunctionIsLoggedAndNotWritten) {
    // Constructed before the export so that it is in place when the message is logged.
    kivtest::CapturingLogWriter log;
    TFlightPlanElements plan = samplePlan();
    plan.waypoints[0].function = 9;
    std::string text;
    // The export still succeeds: a function code it does not know costs that one element and not
    // the plan. The other two waypoints have no function set, so the tag must be missing from the
    // whole text.
    ASSERT_TRUE(A633Export().Export(plan, text));
    EXPECT_EQ(text.find("<Function>"), std::string::npos);
    EXPECT_TRUE(log.contains("Unknown waypoint type, cannot export type 9"));
}

}  // namespace
}  // namespace zuz::fplparser
