/*
 * Estimates where an aircraft is at a given time from its plan and its last position fix.
 * setFlightPlan has to come first, because predictPosition fails while the plan is dirty.
 * predictPosition compares the fix with the planned times to get a delay, shifts the requested
 * time by it, finds the leg flown at the shifted time and interpolates along it. The delay is kept
 * between calls and worked out again only after the plan or the fix time has changed.
 */
#include "flightplan/utils/AircraftUtils.h"

#include "flightplan/geodesy/Geodesy.h"
#include "flightplan/utils/FlightPlanUtils.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/time/DateTimeText.h"

#include <cmath>

namespace {

using zuz::modules::DAVI;
// Radians, about 45 degrees to either side of the track.
constexpr double kTrackTolerance = 0.785398;

std::int64_t timeOver(const FlightPlanWaypoint& waypoint) {
    return parseIsoDateTime(waypoint.geometry.timeOverWaypoint, true);
}

// Prefers the waypoint's own time and falls back to the plan's out or in time when that is empty
// or "N/A".
std::int64_t endpointTime(const FlightPlanWaypoint& waypoint, const std::string& fallback) {
    const std::string& text = waypoint.geometry.timeOverWaypoint;
    return parseIsoDateTime(!text.empty() && text != "N/A" ? text : fallback, true);
}

}  // namespace

void AircraftUtils::setFlightPlan(const TFlightPlanElements& newPlan) {
    plan = newPlan;
    // The aircraft is placed between known points only, never towards 0N 0E.
    plan.waypoints = FlightPlanUtils::positionedWaypoints(newPlan.waypoints);
    planChanged = true;
    dirty = false;
}

void AircraftUtils::updatePosition(const PositionFix& fix) {
    // Fixes are told apart by time alone, so a repeated report does not trigger a new delay
    // calculation.
    positionChanged = fix.time != lastFixTime;
    lastFixTime = fix.time;
    lastPosition = fix.position;
    lastTrack = fix.track;
}

void AircraftUtils::recomputeDelayCorrectionByLastPosition(std::int64_t departure, std::int64_t arrival) {
    if (!positionChanged && !planChanged) {
        return;
    }
    delayCorrection = 0;
    // A time of 0 means no fix yet. A fix outside the planned flight says nothing about progress
    // on the route, so the correction stays 0.
    if (lastFixTime != 0 && departure < lastFixTime && lastFixTime < arrival) {
        int k = 0;
        if (FlightPlanUtils(&plan).FindNextWaypointGeom(lastPosition, lastTrack, kTrackTolerance, k) && k >= 0 &&
            k < static_cast<int>(plan.waypoints.size())) {
            std::int64_t expected = 0;
            // No leg leads to the first waypoint, so its own time is the expected one.
            if (k == 0) {
                expected = timeOver(plan.waypoints[0]);
            } else {
                const FlightPlanWaypoint& from = plan.waypoints[k - 1];
                const FlightPlanWaypoint& to = plan.waypoints[k];
                double fraction = 0.0;
                const int code = FlightPlanUtils::getPPosProjection(lastPosition, from.geometry.position,
                                                                    to.geometry.position, fraction);
                const std::int64_t t0 = timeOver(from);
                const std::int64_t t1 = timeOver(to);
                // Off the leg the nearer end's time counts; on it the time is shared out by the
                // covered fraction. With t0 = 1000, t1 = 1600 and fraction 0.25, the expected time
                // is 1150.
                expected = code == 3   ? t0
                           : code == 4 ? t1
                                       : t0 + static_cast<std::int64_t>(std::llround(fraction * double(t1 - t0)));
            }
            if (expected != 0) {
                // Positive when the aircraft is late: a fix at 1210 where 1150 was expected gives
                // 60, and a prediction for 1300 then reads the plan at 1240.
                delayCorrection = lastFixTime - expected;
            }
        }
    }
    planChanged = false;
    positionChanged = false;
}

// On kFailed, position and bearing are left untouched. Otherwise the bearing is the initial one of
// the leg in use: the first leg before departure, the last after arrival.
int AircraftUtils::predictPosition(std::int64_t now, LatLon& position, double& bearing) {
    if (dirty) {
        ZUZ_LOG(zuz::LOG_WARN, DAVI, "AircraftUtils::predictPosition failed - fpln dirty.");
        return kFailed;
    }
    const std::vector<FlightPlanWaypoint>& waypoints = plan.waypoints;
    if (waypoints.size() < 2) {
        ZUZ_LOG(zuz::LOG_ERROR, DAVI, "AircraftUtils::predictPosition failed - require at least 2 waypoints.");
        return kFailed;
    }
    const std::int64_t departure = endpointTime(waypoints.front(), plan.outTime);
    const std::int64_t arrival = endpointTime(waypoints.back(), plan.inTime);
    recomputeDelayCorrectionByLastPosition(departure, arrival);
    const std::int64_t t = now - delayCorrection;
    const auto at = [&](std::size_t i) { return waypoints[i].geometry.position; };
    if (t <= departure) {
        position = at(0);
        bearing = LatLon::initialBearingRad(at(0), at(1));
        return kNotDeparted;
    }
    if (t >= arrival) {
        position = at(waypoints.size() - 1);
        bearing = LatLon::initialBearingRad(at(waypoints.size() - 2), at(waypoints.size() - 1));
        return kArrived;
    }
    // Starts with the whole route as the leg and narrows it. Only the inner waypoints are visited,
    // since the end times may come from the fallbacks. A waypoint passed exactly at t becomes the
    // start, which gives fraction 0.
    std::size_t start = 0;
    std::int64_t startTime = departure;
    std::size_t end = waypoints.size() - 1;
    std::int64_t endTime = arrival;
    for (std::size_t i = 1; i + 1 < waypoints.size(); ++i) {
        const std::int64_t over = timeOver(waypoints[i]);
        if (over > t) {
            end = i;
            endTime = over;
            break;
        }
        start = i;
        startTime = over;
    }
    const double span = static_cast<double>(endTime - startTime);
    // Two waypoints with the same time would divide by zero; the leg start is used then.
    const double fraction = span == 0.0 ? 0.0 : static_cast<double>(t - startTime) / span;
    position = interpolatePosition(at(start), at(end), fraction);
    bearing = LatLon::initialBearingRad(at(start), at(end));
    return kEnRoute;
}
