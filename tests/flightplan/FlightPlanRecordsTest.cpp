/*
 * Checks the defaults and copy behaviour of the flight plan records, then what FileParser adds
 * around a format's own text conversion. The record cases build plans and waypoints directly and
 * compare fields. The parser cases call the base class entry points on TinyParser, whose overrides
 * only move flightPlanId to and from text, so the reset, the valid flag and the file handling seen
 * here come from the base.
 */
#include "flightplan/parsers/FileParser.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(FlightPlanRecords, DefaultsAndPlaceHolder) {
    const TFlightPlanElements plan;
    EXPECT_FALSE(plan.valid);
    EXPECT_TRUE(plan.waypoints.empty());
    EXPECT_EQ(plan.route.initialAltitudeUnit, 0);
    EXPECT_EQ(plan.departureArrival.departureAirport, AirportData());
    const FlightPlanWaypoint waypoint;
    EXPECT_EQ(waypoint.geometry.remainingGroundDistanceUnit, "NM");
    EXPECT_EQ(noAirport, AirportData(0, "N/A", "N/A", "N/A", "N/A", ""));

    const FlightPlanWaypoint built("3", "ABC", "ABC", "LK", "N/A", "t2", "plan", "FL100", 1, 2,
                                   WaypointGeometry({LatLon(1, 2), true}, 350, {"g2", "g3", "g4"}), kFunctionCruise);
    EXPECT_EQ(built.geometry.altitude, 350);
    EXPECT_TRUE(built.geometry.positionValid);
    // The three texts differ so that a shifted order shows: the second entry of the list belongs
    // in geometryText3.
    EXPECT_EQ(built.geometry.texts.geometryText3, "g3");
    EXPECT_EQ(built.waypointText4, "");
    EXPECT_FALSE(built.oddEvenRestriction);
    EXPECT_EQ(built.function, 2);
}

TEST(FlightPlanRecords, CopiesOwnTheirWaypointsAndAirportLists) {
    TFlightPlanElements plan;
    plan.waypoints.resize(2);
    plan.alternateAirports.emplace_back(0, "", "", "LKTB", "", "");
    plan.extraAirports.push_back(noAirport);
    TFlightPlanElements copy = plan;
    EXPECT_EQ(copy, plan);
    // Changes an element, a list nested in an element and an airport entry, since storage shared
    // at any of these levels would alter plan too.
    copy.waypoints[0].identifier = "CHANGED";
    copy.waypoints[1].geometry.geometryValues.emplace_back("", "UL9");
    copy.alternateAirports.front().airportIcaoCode = "EDDF";
    EXPECT_EQ(plan.waypoints[0].identifier, "");
    EXPECT_TRUE(plan.waypoints[1].geometry.geometryValues.empty());
    EXPECT_EQ(plan.alternateAirports.front().airportIcaoCode, "LKTB");
    copy = plan;
    EXPECT_EQ(copy, plan);
}

/// A format that reads "ok" and writes only plans with an identifier.
class TinyParser final : public zuz::fplparser::FileParser {
public:
    int GetType() override { return 9; }
    // Stores the text even when it refuses it, so a test can see what arrived; -1 is success, 7 a
    // failure.
    int ParseText(const std::string& text, TFlightPlanElements& record) override {
        record.flightPlanId = text;
        return text == "ok" ? -1 : 7;
    }
    bool WriteText(const TFlightPlanElements& record, std::string& text) override {
        text = record.flightPlanId;
        return !text.empty();
    }
};

TEST(FileParser, ParseResetsTheRecordAndSetsValidFromTheResult) {
    TinyParser parser;
    TFlightPlanElements record;
    // ParseText never touches waypoints, so these four can only vanish through the reset in Parse.
    record.waypoints.resize(4);
    EXPECT_EQ(parser.Parse("ok", record), -1);
    EXPECT_TRUE(record.valid);
    EXPECT_TRUE(record.waypoints.empty());
    EXPECT_EQ(parser.Parse("bad", record), 7);
    EXPECT_FALSE(record.valid);
    EXPECT_EQ(record.flightPlanId, "bad");
}

TEST(FileParser, FilesAreReadWholeAndWrittenOnlyWhenTheFormatWrites) {
    kivtest::TempDir dir;
    TinyParser parser;
    TFlightPlanElements record;
    record.flightPlanId = "keep";
    // A missing file gives 0 and must leave the record alone, without even the reset.
    EXPECT_EQ(parser.ParseFile((dir / "missing").string(), record), 0);
    EXPECT_EQ(record.flightPlanId, "keep");
    kivtest::writeFile(dir / "in", "ok");
    EXPECT_EQ(parser.ParseFile((dir / "in").string(), record), -1);

    TFlightPlanElements empty;
    // The empty identifier makes WriteText refuse, and no empty file may be left behind.
    EXPECT_FALSE(parser.WriteFile(empty, (dir / "none").string()));
    EXPECT_FALSE(std::filesystem::exists(dir / "none"));
    EXPECT_TRUE(parser.WriteFile(record, (dir / "out").string()));
    EXPECT_EQ(kivtest::readFile(dir / "out"), "ok");
    // The format accepts this record, whose identifier is now "ok", so the failure comes from the
    // absent folder.
    EXPECT_FALSE(parser.WriteFile(record, (dir / "no-such-folder" / "out").string()));
    std::string text;
    EXPECT_TRUE(parser.Write(record, text));
    EXPECT_EQ(text, "ok");
}

}  // namespace
