/*
 * Feeds route texts to the JSON parser and checks the plan it fills, the number it returns and the
 * reasons it logs. The number is -1 for a route that was read, 0 for a text refused for being
 * empty or for its content, and the offset where parsing stopped for broken or too deeply nested
 * JSON. Tests that run through several texts reuse one parser, plan and log, so the log has to be
 * cleared before each text. The last test goes the other way and checks the summary written from a
 * plan.
 */
#include "flightplan/parsers/json/JsonParser.h"

#include "flightplan/parsers/PlanLimits.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/DeepJson.h"

#include <gtest/gtest.h>

namespace zuz::fplparser {
namespace {

// GoogleTest builds a new fixture for each test, so what one text leaves in the members can reach
// the next text of the same test, but not another test.
class JsonParserTest : public ::testing::Test {
protected:
    JsonParser parser;
    kivtest::CapturingLogWriter log;
    TFlightPlanElements plan;
};

TEST_F(JsonParserTest, ReadsARoute) {
    // Mixes the forms a value may take: a latitude in quotes, as a fraction and as a whole number,
    // an fl that is no number, and a point with no members at all.
    const char* text = R"({"date":"2026-03-05","departure_airport":"EDDF","destination_airport":"LKPR",
        "identifiers":[{"ident":"EDDF","lat":"50.03","lon":8.57,"fl":350},
                       {"ident":"LKPR","lat":50,"lon":14.26,"fl":true},{}]})";
    ASSERT_EQ(parser.Parse(text, plan), -1);
    EXPECT_TRUE(plan.valid);
    EXPECT_EQ(plan.departureArrival.flightOriginDate, "2026-03-05");
    // The route names an airport by a single text, which fills the name and both code fields
    // alike.
    EXPECT_EQ(plan.departureArrival.departureAirport.airportName, "EDDF");
    EXPECT_EQ(plan.departureArrival.departureAirport.airportIcaoCode, "EDDF");
    EXPECT_EQ(plan.departureArrival.departureAirport.airportIataCode, "EDDF");
    EXPECT_EQ(plan.departureArrival.arrivalAirport.airportIcaoCode, "LKPR");
    // Stops the test on a wrong count, since the checks below index up to waypoint 2.
    ASSERT_EQ(plan.waypoints.size(), 3u);
    EXPECT_EQ(plan.waypoints[0].identifier, "EDDF");
    EXPECT_EQ(plan.waypoints[0].name, "EDDF");
    EXPECT_DOUBLE_EQ(plan.waypoints[0].geometry.position.latitude, 50.03);
    EXPECT_DOUBLE_EQ(plan.waypoints[0].geometry.position.longitude, 8.57);
    // The altitude takes fl as it is written: 350 stays 350 and is not turned into feet.
    EXPECT_DOUBLE_EQ(plan.waypoints[0].geometry.altitude, 350);
    EXPECT_DOUBLE_EQ(plan.waypoints[1].geometry.position.latitude, 50);
    // The fl of true is no number; it gives 0 and does not refuse the route.
    EXPECT_DOUBLE_EQ(plan.waypoints[1].geometry.altitude, 0);
    for (const FlightPlanWaypoint& w : plan.waypoints) {
        EXPECT_TRUE(w.geometry.positionValid);
    }
    // The empty object still makes a waypoint, with position 0, 0 and an empty identifier.
    EXPECT_EQ(plan.waypoints[2].geometry.position, LatLon(0, 0));
    EXPECT_EQ(plan.waypoints[2].identifier, "");
}

TEST_F(JsonParserTest, NumbersOfEveryForm) {
    // An fl that cannot be used never refuses the route: text that is no number, null and an array
    // each leave the altitude at 0, and the point is kept.
    ASSERT_EQ(parser.Parse(R"({"departure_airport":"A","destination_airport":"B","identifiers":[
        {"fl":"abc"},{"fl":null},{"fl":[1]},{"fl":5000000000},{"fl":-2.5}]})", plan), -1);
    ASSERT_EQ(plan.waypoints.size(), 5u);
    EXPECT_DOUBLE_EQ(plan.waypoints[0].geometry.altitude, 0);
    EXPECT_DOUBLE_EQ(plan.waypoints[1].geometry.altitude, 0);
    EXPECT_DOUBLE_EQ(plan.waypoints[2].geometry.altitude, 0);
    // 5000000000 is beyond 32 bits. It gives 0, neither the nearest limit nor the low 32 bits,
    // which would be 705032704.
    EXPECT_DOUBLE_EQ(plan.waypoints[3].geometry.altitude, 0);
    EXPECT_DOUBLE_EQ(plan.waypoints[4].geometry.altitude, -2.5);
}

TEST_F(JsonParserTest, FailuresAndTheirReasons) {
    struct Case {
        const char* text;
        int result;
        // A part of what must be logged, matched letter for letter; the last case stops before the
        // error code's number.
        const char* line;
    };
    // The text {} stands twice because one call logs both a specific reason and a general one, and
    // each case checks one of them. Only the last text is broken JSON, so only it returns an
    // offset: 1, the end of its single character.
    for (const Case& c : {
             Case{"", 0, "LoadFromJson: JSON string is empty."},
             Case{"{}", 0, "JSON departure_airport member not found."},
             Case{"{}", 0, "LoadFromJson: JSON not fully parsed."},
             Case{"[]", 0, "LoadFromJson: JSON document is not object."},
             Case{R"({"departure_airport":1})", 0, "JSONdeparture_airport is not a string."},
             Case{R"({"departure_airport":"A","destination_airport":"B"})", 0,
                  "LoadFromJson: JSON document does not hav 'identidiers' member."},
             Case{R"({"departure_airport":"A","destination_airport":"B","identifiers":{}})", 0,
                  "LoadFromJson: JSON waypoints (document[\"identifiers\"]) is not array."},
             Case{R"({"departure_airport":"A","destination_airport":"B","identifiers":[{"ident":3}]})", 0,
                  "LoadFromJson: JSON waypoint[\"ident\"] is not a string."},
             Case{R"({"departure_airport":"A","destination_airport":"B","identifiers":[3]})", 0,
                  "LoadFromJson: JSON waypoint is not an object."},
             Case{R"({"date":1,"departure_airport":"A"})", 0, "LoadFromJson: JSON date is not a string."},
             Case{"{", 1, "SJsonParser::ParseText - error at offset 1, code "},
         }) {
        // Without this, a reason logged for an earlier text could satisfy the check for a later
        // one.
        log.clear();
        EXPECT_EQ(parser.Parse(c.text, plan), c.result) << c.text;
        EXPECT_FALSE(plan.valid);
        EXPECT_TRUE(log.contains(c.line)) << c.text << "\n" << log.all();
    }
}

TEST_F(JsonParserTest, EmptyRouteIsReadWithoutWaypoints) {
    // An empty array is a route without points and is read; a missing identifiers member is
    // refused with 0.
    EXPECT_EQ(parser.Parse(R"({"departure_airport":"A","destination_airport":"B","identifiers":[]})", plan), -1);
    EXPECT_TRUE(plan.waypoints.empty());
}

TEST_F(JsonParserTest, ARouteNestedDeeperThanTheBoundIsRefusedWhereTheParserStopped) {
    // Left open after the member x, so that a nest of arrays and the closing brace can be
    // appended.
    const std::string route = R"({"departure_airport":"A","destination_airport":"B","identifiers":[{}],"x":)";
    // Offsets count from 0, so in a text of brackets alone the 129th, the first one too deep,
    // stands at 128. In the route the outer object is already level 1, so the 128th bracket is
    // level 129, at route.size() + 127. The last case takes each level of nested objects to be
    // five characters long.
    const struct {
        const char* name;
        std::string text;
        int offset;
    } cases[] = {
        {"4 MB of [", std::string(4 * 1024 * 1024, '['), 128},
        {"200,000 [ closed", std::string(200000, '[') + std::string(200000, ']'), 128},
        {"a route with a valid member 129 levels deep", route + std::string(128, '[') + std::string(128, ']') + "}",
         static_cast<int>(route.size()) + 127},
        {"nested objects", kivtest::nestedJsonObjects(100000), 128 * 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // The first two texts give the same offset though one is never closed: parsing ends at the
        // first bracket too deep, whatever follows it.
        EXPECT_EQ(parser.Parse(c.text, plan), c.offset);
        EXPECT_FALSE(plan.valid);
        EXPECT_TRUE(log.contains("SJsonParser::ParseText - error at offset " + std::to_string(c.offset) +
                                 ", code 16 (The document nests arrays and objects deeper than 128 levels.)"))
            << log.all();
    }
    // At the bound, read.
    EXPECT_EQ(parser.Parse(route + std::string(127, '[') + std::string(127, ']') + "}", plan), -1);
    // The route's object and 127 arrays make exactly 128 levels. The member x adds nothing to the
    // plan, which holds the one empty point.
    EXPECT_EQ(plan.waypoints.size(), 1u);
}

/// A route of points, each as written.
std::string jsonRoute(const std::string& point, std::size_t points) {
    std::string text = R"({"departure_airport":"A","destination_airport":"B","identifiers":[)";
    // Room for each point with a comma, and 2 for the closing bracket and brace, so that routes of
    // over a million points are built without reallocating.
    text.reserve(text.size() + points * (point.size() + 1) + 2);
    for (std::size_t i = 0; i < points; ++i) {
        text += (i == 0 ? "" : ",") + point;
    }
    return text + "]}";
}

TEST_F(JsonParserTest, TheBoundOfWaypointsIsReadAndOneMoreIsRefusedBeforeAnyIsBuilt) {
    ASSERT_EQ(parser.Parse(jsonRoute("{}", kMaxPlanWaypoints), plan), -1);
    EXPECT_EQ(plan.waypoints.size(), kMaxPlanWaypoints);

    // One point over the bound tests the comparison itself; the large count tests a text of many
    // points that are tiny in bytes.
    for (const std::size_t points : {kMaxPlanWaypoints + 1, std::size_t{1398001}}) {
        // 1,398,001 empty points: 4 MB of text.
        log.clear();
        // Three waypoints put in beforehand as a marker: finding 3 afterwards shows that the
        // refused route neither cleared the list nor added to it.
        plan.waypoints.assign(3, FlightPlanWaypoint());
        EXPECT_EQ(parser.ParseText(jsonRoute("{}", points), plan), 0);
        // The reason gives the full number of points, not the first one over the bound.
        EXPECT_TRUE(log.contains("LoadFromJson: JSON route holds " + std::to_string(points) + " waypoints, more than " +
                                 std::to_string(kMaxPlanWaypoints) + "."))
            << log.all();
        EXPECT_EQ(plan.waypoints.size(), 3u) << "no waypoint built, none replaced";
    }
}

TEST_F(JsonParserTest, TextsLongerThanAnyRealRoutesAreRefused) {
    // 256 characters is the longest text still read and 257 the shortest refused, so the pair pins
    // the bound from both sides.
    const std::string longest(256, 'X');
    const std::string longer(257, 'X');
    EXPECT_EQ(parser.Parse(jsonRoute(R"({"ident":")" + longest + R"("})", 2), plan), -1);
    // The check above does not stop the test, so at() is used: it throws if the waypoint is
    // missing, where an index would be undefined behaviour.
    EXPECT_EQ(plan.waypoints.at(1).identifier, longest);

    // Owns its text, unlike the table of literals above, because these texts are put together at
    // run time.
    struct Case {
        std::string text;
        const char* line;
    };
    // Completes the object with an empty route, leaving the overlong text as the reason for
    // refusal.
    const std::string points = R"("identifiers":[]})";
    for (const Case& c : {
             Case{jsonRoute(R"({"ident":")" + longer + R"("})", 2),
                  "LoadFromJson: JSON waypoint[\"ident\"] is longer than 256 characters."},
             Case{R"({"departure_airport":")" + longer + R"(","destination_airport":"B",)" + points,
                  "LoadFromJson: JSON departure_airport is longer than 256 characters."},
             Case{R"({"departure_airport":"A","destination_airport":")" + std::string(4000000, 'B') + "\"," + points,
                  "LoadFromJson: JSON destination_airport is longer than 256 characters."},
             Case{R"({"date":")" + longer + R"(","departure_airport":"A","destination_airport":"B",)" + points,
                  "LoadFromJson: JSON date is longer than 256 characters."},
         }) {
        log.clear();
        EXPECT_EQ(parser.Parse(c.text, plan), 0);
        EXPECT_TRUE(log.contains(c.line)) << log.all();
    }
}

TEST_F(JsonParserTest, WritesTheSummary) {
    std::string text;
    ASSERT_TRUE(parser.Write(TFlightPlanElements(), text));
    const std::string airport = R"({"AirportName":"","AirportFunction":"","AirportICAOCode":"","AirportIATACode":""})";
    // Compared as a whole, so the order of the members and the empty values count too. The initial
    // altitude is written as quoted text with six decimals.
    EXPECT_EQ(text, R"({"FlightPlanID":"","Aircraft Registration":"","Aircraft ICAO Type":"","Flight Identifier":"",)"
                    R"("Scheduled Time Of Departure":"","Departure Airport":)" +
                        airport + R"(,"Arrival Airport":)" + airport + R"(,"Initial Altitude":"0.000000",)" +
                        R"("Enroute Alternate Airport":)" + airport + R"(,"Scheduled Time Of Arrival":"",)" +
                        R"("Suitable Airport":)" + airport + R"(,"Adequate Airport":)" + airport +
                        R"(,"Waypoints":[],"Alternate Route":[]})");

    // Hides the fixture's plan of the same name. Only the fields set here differ from the
    // defaults, and the checks look for just the pieces they change.
    TFlightPlanElements plan;
    plan.route.initialAltitude = 350;
    FlightPlanWaypoint w;
    w.identifier = "ABC";
    w.geometry.position = LatLon(50.5, -1.25);
    w.geometry.altitude = 120;
    plan.waypoints.push_back(w);
    ASSERT_TRUE(parser.Write(plan, text));
    EXPECT_NE(text.find(R"("Initial Altitude":"350.000000")"), std::string::npos);
    // A waypoint's numbers are written unquoted, unlike the initial altitude. 50.5 and -1.25 are
    // exact in binary, so their digits come out without a rounding tail.
    EXPECT_NE(text.find(R"({"ID":"ABC","Name":"","Long Name":"","Country ICAO Code":"","Latitude":50.5,)"
                        R"("Longitude":-1.25,"Altitude":120.0})"),
              std::string::npos)
        << text;
}

}  // namespace
}  // namespace zuz::fplparser
