/*
 * Builds small flight plan records in memory, runs the airway inference and then the route writer
 * over them, and compares each route text with the expected one as a whole. The inference has to
 * come first, because the writer reads the airway names that the inference stores in the
 * waypoints. The first sample that differs ends the run with false.
 */
#include "flightplan/parsers/IcaoParser.h"
#include "flightplan/parsers/IcaoRouteText.h"
#include "flightplan/records/TFlightPlanElements.h"

#include <vector>

namespace zuz::fplparser {

namespace {

struct SamplePoint {
    const char* ident;
    double latitude;
    double longitude;
    double level;
    const char* airway;
};

struct SampleRoute {
    std::vector<SamplePoint> points;
    const char* departureProcedure;
    const char* expected;
};

// The departure and arrival codes equal the identifiers of the first and last sample points; that
// match is what makes the writer leave both out of the text.
TFlightPlanElements sampleRecord(const SampleRoute& sample) {
    TFlightPlanElements record;
    record.departureArrival.departureAirport.airportIcaoCode = "AAAA";
    record.departureArrival.arrivalAirport.airportIcaoCode = "ZZZZ";
    record.departureProcedure = sample.departureProcedure;
    for (const SamplePoint& point : sample.points) {
        FlightPlanWaypoint waypoint;
        waypoint.identifier = point.ident;
        waypoint.name = point.ident;
        waypoint.geometry.position = LatLon(point.latitude, point.longitude);
        waypoint.geometry.positionValid = true;
        waypoint.geometry.altitude = point.level;
        // A point without an airway keeps an empty list, which the inference takes as a break in
        // the airway.
        if (*point.airway != '\0') {
            waypoint.geometry.geometryValues.emplace_back("", point.airway);
        }
        record.waypoints.push_back(waypoint);
    }
    return record;
}

}  // namespace

// Checks the airway inference and the route writer on fixed samples. Without navigation
// data every point is written by its coordinates, so the samples pin down the framing, the
// level changes, the pseudo-waypoints and the trimming of the terminal parts.
bool IcaoParser::runSelfTest() {
    // In the second sample the level rises from 100 at A2 to 200 at A3, so A2 carries the change
    // as "/M000F200"; TOC is skipped, and the opening group takes the highest level, 200. In the
    // third, "DELIN5A" is cut to "DELIN" and the point before that fix is dropped.
    const std::vector<SampleRoute> samples = {
        {{{"AAAA", 50, 8, 0, ""},
          {"A1", 50, 9, 100, "L100"},
          {"A2", 50, 10, 100, "L100"},
          {"A3", 50, 11, 100, "L100"},
          {"ZZZZ", 50, 12, 0, ""}},
         "",
         "N0000F100 DCT 5000N00900E 5000N01000E 5000N01100E"},
        {{{"AAAA", 50, 8, 0, ""},
          {"A1", 50, 9, 100, ""},
          {"TOC", 50, 9.5, 100, ""},
          {"A2", 50, 10, 100, ""},
          {"A3", 51, 11, 200, ""},
          {"ZZZZ", 50, 12, 0, ""}},
         "",
         "N0000F200 DCT 5000N00900E 5000N01000E/M000F200 5100N01100E"},
        {{{"AAAA", 43.6, 1.4, 0, ""},
          {"SID", 44, 1.5, 50, ""},
          {"DELIN", 45, 2, 340, "N605"},
          {"GOL", 46, 3, 340, "N605"},
          {"ZZZZ", 50, 14, 0, ""}},
         "DELIN5A",
         "N0000F340 DCT 4500N00200E 4600N00300E"},
    };
    for (const SampleRoute& sample : samples) {
        TFlightPlanElements record = sampleRecord(sample);
        routetext::inferAirways(record);
        routetext::generateFromWaypoints(record, nullptr);
        if (record.route.routeDescription != sample.expected) {
            return false;
        }
    }
    return true;
}

}  // namespace zuz::fplparser
