#pragma once

#include "flightplan/geodesy/LatLon.h"

#include <string>
#include <utility>
#include <vector>

/// Where a waypoint is and whether that is known.
struct WaypointPosition {
    LatLon position;
    bool positionValid = false;
};

/// Three texts that readers keep with a waypoint's geometry.
struct WaypointGeometryTexts {
    bool operator==(const WaypointGeometryTexts& other) const = default;

    std::string geometryText2;
    std::string geometryText3;
    std::string geometryText4;
};

/// Position, altitude and the planned values at one waypoint.
struct WaypointGeometry {
    WaypointGeometry() = default;
    WaypointGeometry(const WaypointPosition& source, double altitude, const WaypointGeometryTexts& texts)
        : position(source.position), positionValid(source.positionValid), altitude(altitude), texts(texts) {}

    bool operator==(const WaypointGeometry& other) const = default;

    LatLon position;
    bool positionValid = false;
    /// Fix text of the airway run through the waypoint.
    std::string geometryText1;
    /// Airway on which the waypoint is reached.
    std::string airway;
    /// (fix text, airway identifier) of every airway through the waypoint.
    std::vector<std::pair<std::string, std::string>> geometryValues;
    /// Hundreds of feet.
    double altitude = 0.0;
    /// ISO 8601 UTC or "N/A".
    std::string timeOverWaypoint;
    double remainingGroundDistance = 0.0;
    std::string remainingGroundDistanceUnit = "NM";
    double estimatedAltitude = 0.0;
    std::string estimatedAltitudeUnit;
    double minimumSafeAltitude = 0.0;
    std::string minimumSafeAltitudeUnit;
    /// 0 means none.
    double estimatedMachNumber = 0.0;
    double fuelOnBoard = 0.0;
    std::string fuelOnBoardUnit;
    std::string remainingFlightTime;
    double outboundTrack = 0.0;
    std::string outboundTrackUnit;
    /// Empty means no track.
    std::string outboundTrackType;
    WaypointGeometryTexts texts;
    double trueAirSpeed = 0.0;
};
