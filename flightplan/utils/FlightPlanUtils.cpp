/*
 * Measures a route and places an aircraft on it. recomputeRemainingDistances writes the distances
 * to go, which interpolateAltitudes uses as its axis, so the distances have to be filled in first.
 * FindNextWaypointGeom picks the waypoint an aircraft is heading for, and getPPosProjection tells
 * how much of a given leg is covered. The plan is held through a bare pointer that may be null,
 * and the methods that use it check for that.
 */
#include "flightplan/utils/FlightPlanUtils.h"

#include "flightplan/geodesy/Geodesy.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

namespace {

using zuz::modules::DAVI;

bool known(const std::string& text) { return !text.empty() && text != "N/A"; }

}  // namespace

bool FlightPlanUtils::isEmpty() const { return mPlan == nullptr || mPlan->waypoints.size() < 2; }

// Tries the identifier, then the name, then the coordinates as text, so the result is "N/A" only
// when all three are unknown.
std::string FlightPlanUtils::GetWaypointName(const FlightPlanWaypoint& waypoint) {
    if (known(waypoint.identifier)) {
        return waypoint.identifier;
    }
    if (known(waypoint.name)) {
        return waypoint.name;
    }
    return waypoint.geometry.positionValid ? waypoint.geometry.position.toIcaoText(true) : "N/A";
}

LatLon FlightPlanUtils::waypointPosition(const FlightPlanWaypoint& waypoint) { return waypoint.geometry.position; }

std::vector<FlightPlanWaypoint> FlightPlanUtils::positionedWaypoints(const std::vector<FlightPlanWaypoint>& waypoints) {
    std::vector<FlightPlanWaypoint> positioned;
    std::copy_if(waypoints.begin(), waypoints.end(), std::back_inserter(positioned),
                 [](const FlightPlanWaypoint& waypoint) { return waypoint.geometry.positionValid; });
    return positioned;
}

std::vector<LatLon> FlightPlanUtils::knownPositions(const std::vector<FlightPlanWaypoint>& waypoints) {
    std::vector<LatLon> positions;
    for (const FlightPlanWaypoint& waypoint : waypoints) {
        if (waypoint.geometry.positionValid) {
            positions.push_back(waypoint.geometry.position);
        }
    }
    return positions;
}

// Returns false for a single waypoint, although its distance has been set to 0.
bool FlightPlanUtils::recomputeRemainingDistances() {
    if (mPlan == nullptr || mPlan->waypoints.empty()) {
        return false;
    }
    std::vector<FlightPlanWaypoint>& waypoints = mPlan->waypoints;
    waypoints.back().geometry.remainingGroundDistance = 0.0;
    // The legs join known positions only: an unknown one is no place at 0N 0E.
    const WaypointGeometry* nextKnown = waypoints.back().geometry.positionValid ? &waypoints.back().geometry : nullptr;
    bool computed = false;
    // Runs backwards because each distance builds on the one after it. For A, B, C where B has no
    // position, B takes C's 0 and A gets the direct distance from A to C.
    for (std::size_t i = waypoints.size() - 1; i > 0; --i) {
        WaypointGeometry& earlier = waypoints[i - 1].geometry;
        const WaypointGeometry& later = waypoints[i].geometry;
        const bool measured = earlier.positionValid && nextKnown != nullptr;
        const double km = measured ? distanceKm(earlier.position, nextKnown->position, false) : 0.0;
        earlier.remainingGroundDistance =
            later.remainingGroundDistance + convertUnit(km, "km", earlier.remainingGroundDistanceUnit);
        // A waypoint without a position is passed over, so the next leg reaches across it to the
        // last known point.
        if (earlier.positionValid) {
            nextKnown = &earlier;
        }
        computed = true;
    }
    return computed;
}

// An altitude of 0 counts as unknown, except at the two ends of the route, which serve as anchors
// whatever they hold. Fewer than four waypoints are left unchanged.
bool FlightPlanUtils::interpolateAltitudes(std::vector<FlightPlanWaypoint>& waypoints) {
    if (waypoints.size() < 4) {
        return false;
    }
    std::size_t anchor = 0;
    for (std::size_t i = 1; i < waypoints.size(); ++i) {
        const bool last = i + 1 == waypoints.size();
        if (waypoints[i].geometry.altitude == 0.0 && !last) {
            continue;
        }
        // A run ends here: fill from the near anchor up to (not including) this far anchor.
        const WaypointGeometry near = waypoints[anchor].geometry;
        const WaypointGeometry& far = waypoints[i].geometry;
        // near is a copy, so writing to the anchor in the first round can't alter the values used
        // for the rest. With near at altitude 100 and 300 to go, and far at 300 and 100 to go, a
        // point with 200 to go gets 100 + 200 * (-100) / (-200) = 200.
        for (std::size_t k = anchor; k < i; ++k) {
            WaypointGeometry& geometry = waypoints[k].geometry;
            const double span = far.remainingGroundDistance - near.remainingGroundDistance;
            geometry.altitude = span == 0.0 ? 0.0
                                            : near.altitude + (far.altitude - near.altitude) *
                                                                  (geometry.remainingGroundDistance -
                                                                   near.remainingGroundDistance) /
                                                                  span;
        }
        anchor = i;
    }
    return true;
}

// Returns false only without a plan or waypoints; otherwise index is set, if need be by a
// fallback. Waypoints are used without a look at positionValid, so pass a plan reduced by
// positionedWaypoints.
bool FlightPlanUtils::FindNextWaypointGeom(const LatLon& position, double track, double tolerance, int& index) const {
    if (mPlan == nullptr || mPlan->waypoints.empty()) {
        return false;
    }
    const LatLon p(clampLatitude(position.latitude), limitLongitude(position.longitude));
    const double wrappedTrack = wrapAngleRad(track);
    // The LatLon here carries kilometres per degree, not a place. This flat measure at the
    // aircraft's latitude is used only to rank the waypoints.
    const LatLon kmPerDegree = degreeLengthsKm(std::cos(p.latitude * M_PI / 180.0));
    const std::vector<FlightPlanWaypoint>& waypoints = mPlan->waypoints;
    std::multimap<double, int> byDistance;
    for (std::size_t i = 0; i < waypoints.size(); ++i) {
        const LatLon& w = waypoints[i].geometry.position;
        ZUZ_LOG(zuz::LOG_DEBG, DAVI, "FlightPlanUtils::FindNextWaypointGeom Waypoint " << waypoints[i].name);
        const double dLat = std::fabs(w.latitude - p.latitude) * kmPerDegree.latitude;
        const double dLon = std::fabs(longitudeDifference(w.longitude, p.longitude)) * kmPerDegree.longitude;
        const double d = std::sqrt(dLat * dLat + dLon * dLon);
        // Right on a waypoint there is no meaningful bearing to it, so it is taken whatever the
        // track.
        if (d == 0.0) {
            index = static_cast<int>(i);
            return true;
        }
        byDistance.emplace(d, static_cast<int>(i));
    }
    // Goes from near to far and takes the first waypoint lying within the tolerance of the track.
    // Equally distant ones keep their route order, as a multimap inserts equal keys at the end of
    // their range.
    for (const auto& entry : byDistance) {
        const int i = entry.second;
        const double bearing = LatLon::initialBearingRad(p, waypoints[i].geometry.position);
        if (std::fabs(angleDifferenceRad(bearing, wrappedTrack)) < tolerance) {
            index = i;
            return true;
        }
    }
    // Nothing lies ahead. Near either end of the route that end is taken; elsewhere the result is
    // the first waypoint.
    if (byDistance.size() >= 2) {
        const LatLon& nearest = waypoints[byDistance.begin()->second].geometry.position;
        if (nearest == waypoints.front().geometry.position || nearest == waypoints.back().geometry.position) {
            index = byDistance.begin()->second;
            return true;
        }
    }
    index = 0;
    return true;
}

// Works on the spherical triangle of leg start, leg end and position, with all sides as central
// angles. The exact hits on an end are handled first, because a bearing between identical points
// is undefined.
int FlightPlanUtils::getPPosProjection(const LatLon& position, const LatLon& legStart, const LatLon& legEnd,
                                       double& fraction) {
    const double b = centralAngleRad(legEnd, position);
    if (b == 0.0) {
        fraction = 1.0;
        return 4;
    }
    const double c = centralAngleRad(legStart, position);
    if (c == 0.0) {
        fraction = 0.0;
        return 3;
    }
    // The angle at the leg end between the way back along the leg and the way to the position.
    // From 90 degrees on, the position lies level with the end or past it.
    const double h = std::fabs(angleDifferenceRad(LatLon::initialBearingRad(legEnd, legStart),
                                                  LatLon::initialBearingRad(legEnd, position)));
    if (h >= 1.5707963267948966) {
        fraction = 1.0;
        return 4;
    }
    const double m = centralAngleRad(legEnd, legStart);
    // The distance from the leg end back to the foot of the perpendicular from the position, by
    // tan s = cos h * tan b. With s = 0.025 on a leg of m = 0.1, the fraction is 1 - 0.25 = 0.75.
    const double s = std::atan2(std::cos(h) * std::sin(b), std::cos(b));
    if (s <= m) {
        fraction = m == 0.0 ? 1.0 : 1.0 - s / m;
        return 0;
    }
    // The foot lies beyond the leg, so the nearer end decides; a tie goes to the end.
    if (b > c) {
        fraction = 0.0;
        return 3;
    }
    fraction = 1.0;
    return 4;
}
