#pragma once

#include "flightplan/geodesy/LatLon.h"

#include <string>
#include <vector>

struct FlightPlanWaypoint;
struct TFlightPlanElements;

/// Geometry of one plan, held for the duration of a call.
class FlightPlanUtils {
public:
    explicit FlightPlanUtils(TFlightPlanElements* plan) : mPlan(plan) {}

    /// Fewer than 2 waypoints.
    bool isEmpty() const;
    static std::string GetWaypointName(const FlightPlanWaypoint& waypoint);
    static LatLon waypointPosition(const FlightPlanWaypoint& waypoint);
    /// The waypoints whose position is known, in route order: drawing and
    /// measuring skip the others rather than put them at 0N 0E.
    static std::vector<FlightPlanWaypoint> positionedWaypoints(const std::vector<FlightPlanWaypoint>& waypoints);
    /// The known positions of the waypoints, in route order.
    static std::vector<LatLon> knownPositions(const std::vector<FlightPlanWaypoint>& waypoints);
    /// Remaining ground distances from the last waypoint backwards, in each waypoint's unit;
    /// a waypoint without a position adds no leg and keeps the distance of the one after it.
    bool recomputeRemainingDistances();
    /// Fills runs of zero altitudes between known ones along the remaining distance.
    static bool interpolateAltitudes(std::vector<FlightPlanWaypoint>& waypoints);
    /// The waypoint ahead of a position flying the track (radians).
    bool FindNextWaypointGeom(const LatLon& position, double track, double tolerance, int& index) const;
    /// 0 with the covered fraction of the leg, 3 at or before its start, 4 at or after its end.
    static int getPPosProjection(const LatLon& position, const LatLon& legStart, const LatLon& legEnd, double& fraction);

private:
    TFlightPlanElements* mPlan;
};
