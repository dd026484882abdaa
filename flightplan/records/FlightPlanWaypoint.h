/*
 * Holds one route point as a plain value: its texts, its constraints, its geometry and the flight
 * phase it belongs to. Position, altitude and planned times sit in the geometry member, so code
 * that measures or predicts works on that part.
 */
#pragma once

#include "flightplan/records/WaypointGeometry.h"

#include <string>
#include <utility>

// Stored in the waypoint as a plain int, so the numeric values matter wherever a function is read
// or compared as a number.
enum WaypointFunction : int {
    kFunctionNone = 0,
    kFunctionClimb = 1,
    kFunctionCruise = 2,
    kFunctionDescent = 3,
    kFunctionTopOfClimb = 4,
    kFunctionTopOfDescent = 5,
};

/// One point of a planned route.
struct FlightPlanWaypoint {
    FlightPlanWaypoint() = default;
    // Leaves waypointText4, waypointText5, oddEvenRestriction and speedConstraint at their
    // defaults; set them afterwards. The eight leading strings share one type, so swapped
    // arguments still compile.
    FlightPlanWaypoint(std::string text1, std::string identifier, std::string name, std::string countryIcaoCode,
                       std::string longName, std::string text2, std::string text3, std::string altitudeConstraint,
                       int altitudeConstraintType, int speedConstraintType, WaypointGeometry geometry, int function)
        : waypointText1(std::move(text1)),
          identifier(std::move(identifier)),
          name(std::move(name)),
          countryIcaoCode(std::move(countryIcaoCode)),
          longName(std::move(longName)),
          waypointText2(std::move(text2)),
          waypointText3(std::move(text3)),
          altitudeConstraint(std::move(altitudeConstraint)),
          altitudeConstraintType(altitudeConstraintType),
          speedConstraintType(speedConstraintType),
          geometry(std::move(geometry)),
          function(function) {}

    // Compares the geometry too, with exact doubles: two waypoints differing by a rounding error
    // are unequal.
    bool operator==(const FlightPlanWaypoint& other) const = default;

    /// The waypoint's place in its source, as decimal text.
    std::string waypointText1;
    /// "N/A" when the source has none.
    std::string identifier;
    std::string name;
    std::string countryIcaoCode;
    std::string longName;
    std::string waypointText2;
    /// Identifier of the plan the waypoint was read with.
    std::string waypointText3;
    std::string altitudeConstraint;
    /// 0 = none.
    int altitudeConstraintType = 0;
    std::string waypointText4;
    std::string waypointText5;
    bool oddEvenRestriction = false;
    std::string speedConstraint;
    /// 0 = none.
    int speedConstraintType = 0;
    WaypointGeometry geometry;
    int function = kFunctionNone;
};
