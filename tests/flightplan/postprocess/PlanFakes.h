/*
 * Supplies post-processing input that gives the same answers on every run. Navigation look-ups go
 * through one table: findNavPoint filters it by kind, and the two fix look-ups call it with the
 * waypoint and navaid kinds. Airways come from a separate map that a test fills before running the
 * handler. completePlan uses the airport codes EDDF and EGLL, both in the table, so elevations are
 * found for either end unless a test changes the codes.
 */
#pragma once

// Small stand-ins for post-processing and manager tests: navigation data that knows a few
// airports with elevations, and an ICAO parser that only records route-description requests.

#include "flightplan/parsers/IIcaoParser.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "navdata/airac/IAiracDataManager.h"

#include <map>
#include <string>

namespace kivtest {

class ElevationAiracData final : public nav::IAiracDataManager {
public:
    // The order of the fields matters, because the table below fills them by position: kind,
    // latitude, longitude, elevation.
    struct Point {
        int kind = nav::kAirport;
        double latitude = 0.0;
        double longitude = 0.0;
        double elevation = 0.0;
    };
    // Seven entries would not do for both fix and airport tests if kinds were mixed up: TEBIX and
    // DIKAT are waypoints, the others airports. The post-processing tests expect a hundredth of
    // the elevation as altitude, so changing 364 for EDDF breaks their 3.64.
    std::map<std::string, Point> points{{"EDDF", {nav::kAirport, 50.03, 8.57, 364}},
                                        {"LKPR", {nav::kAirport, 50.1, 14.26, 1247}},
                                        {"EGLL", {nav::kAirport, 51.47, -0.46, 1500}},
                                        {"EFHK", {nav::kAirport, 60.32, 24.96, 179}},
                                        {"ESSA", {nav::kAirport, 59.65, 17.92, 137}},
                                        {"TEBIX", {nav::kWaypoint, 60.0, 21.0, 0}},
                                        {"LFPG", {nav::kAirport, 49.01, 2.55, 392}},
                                        {"DIKAT", {nav::kWaypoint, 49.5, 8.0, 0}}};

    // Succeeds when the identifier is known and its kind is among those asked for; otherwise info
    // keeps its old content. Asking for TEBIX with nav::kAirport alone returns false, and so does
    // an empty list of kinds.
    bool findNavPoint(const std::string& ident, nav::NavPointInfo& info, const std::vector<int>& kinds) override {
        const auto found = points.find(ident);
        if (found == points.end()) {
            return false;
        }
        for (const int kind : kinds) {
            if (kind == found->second.kind) {
                info = infoOf(found->first, found->second);
                return true;
            }
        }
        return false;
    }
    // Leaves the output vector as it was, so callers see no legs beyond what they passed in.
    void getAirwayLegs(const std::string&, std::vector<nav::AirwayLeg>&) override {}
    // Ignores both section arguments and excludes airports, so EDDF is not found here although it
    // is in the table.
    bool findFixBySection(const std::string& ident, const std::string&, const std::string&,
                          nav::NavPointInfo& info) override {
        return findNavPoint(ident, info, {nav::kWaypoint, nav::kNavaid});
    }
    // Appends to out without clearing it, and adds at most one entry because the table holds one
    // point per identifier.
    bool findAllFixesByIdent(const std::string& ident, std::vector<nav::NavPointInfo>& out) override {
        nav::NavPointInfo info;
        if (!findNavPoint(ident, info, {nav::kWaypoint, nav::kNavaid})) {
            return false;
        }
        out.push_back(info);
        return true;
    }
    // Neither procedure look-up finds anything, and both leave the vector untouched.
    bool findArrivalProcedure(const std::string&, std::vector<std::string>&) override { return false; }
    bool findDepartureProcedure(const std::string&, std::vector<std::string>&) override { return false; }

    /// Airways through each fix, for the post-processing's airway look-up.
    std::map<std::string, std::vector<std::string>> airwaysThroughFix;
    // Adds to routeIdents in the order of the map entry and keeps what is already there. A fix
    // without an entry is left as it is, which is how WP3 ends up without airways in the
    // four-waypoint test.
    void getAirwaysOfFixes(std::vector<nav::FixAirways>& fixes) override {
        for (nav::FixAirways& fix : fixes) {
            const auto found = airwaysThroughFix.find(fix.fixIdent);
            if (found != airwaysThroughFix.end()) {
                fix.routeIdents.insert(fix.routeIdents.end(), found->second.begin(), found->second.end());
            }
        }
    }

private:
    static nav::NavPointInfo infoOf(const std::string& ident, const Point& point) {
        nav::NavPointInfo info;
        info.category = point.kind;
        info.ident = ident;
        info.position = LatLon(point.latitude, point.longitude);
        info.elevation = point.elevation;
        return info;
    }
};

// CreateRouteDescription is the one method that changes a record. The parse methods return 0 and
// the write methods false, in both cases without touching their arguments.
class RecordingIcaoParser final : public zuz::fplparser::IIcaoParser {
public:
    // Lets a test tell one request from none or several, which the fixed text alone could not
    // show.
    int descriptions = 0;

    void CreateRouteDescription(TFlightPlanElements& record) override {
        // Counts before writing, and replaces any earlier description, so a text preset by a test
        // survives only if this was not called.
        ++descriptions;
        record.route.routeDescription = "DESCRIBED";
    }
    // The pointer is not kept, so this fake puts no demand on the manager's lifetime.
    void setAiracDataManager(nav::IAiracDataManager*) override {}
    void clearAiracDataManager() override {}
    int ParseICAOFlightPlanDepartureArpt(const std::string&, TFlightPlanElements&) override { return 0; }
    int ParseICAOFlightPlanRoute(const std::string&, TFlightPlanElements&) override { return 0; }
    int ParseICAOFlightPlanDestinationArpt(const std::string&, TFlightPlanElements&) override { return 0; }
    int getLastErrorPosition() override { return -1; }
    int getLastErrorCode() override { return 0; }
    int GetType() override { return zuz::fplparser::kFormatIcao; }
    int ParseFile(const std::string&, TFlightPlanElements&) override { return 0; }
    bool WriteFile(const TFlightPlanElements&, const std::string&) override { return false; }
    int Parse(const std::string&, TFlightPlanElements&) override { return 0; }
    bool Write(const TFlightPlanElements&, std::string&) override { return false; }
    int ParseText(const std::string&, TFlightPlanElements&) override { return 0; }
    bool WriteText(const TFlightPlanElements&, std::string&) override { return false; }
};

/// A plan that passes the mandatory-element check.
inline TFlightPlanElements completePlan(std::size_t waypointCount) {
    // A count of 0 gives a plan without waypoints, on which front() and back() must not be used.
    TFlightPlanElements plan;
    // Starts as valid, so a later false can be put down to post-processing.
    plan.valid = true;
    plan.aircraft.aircraftRegistration = "D-ABCD";
    plan.flightIdentifier = "XY123";
    plan.departureArrival.departureAirport.airportIcaoCode = "EDDF";
    plan.departureArrival.arrivalAirport.airportIcaoCode = "EGLL";
    // Arrival is two hours after departure, and both texts are non-empty as the mandatory check
    // requires.
    plan.inTime = "2026-03-05T16:00:00Z";
    plan.outTime = "2026-03-05T14:00:00Z";
    for (std::size_t i = 0; i < waypointCount; ++i) {
        FlightPlanWaypoint w;
        w.identifier = "WP" + std::to_string(i);
        w.name = w.identifier;
        // Waypoints run west along 50 degrees north, one degree apart: index 0 lies at longitude
        // 8, index 4 at longitude 4. Distinct positions give every leg a length above zero, which
        // altitude interpolation by distance needs.
        w.geometry.position = LatLon(50.0, 8.0 - static_cast<double>(i));
        w.geometry.positionValid = true;
        plan.waypoints.push_back(w);
    }
    return plan;
}

}  // namespace kivtest
