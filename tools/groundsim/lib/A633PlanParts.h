#pragma once

#include <string>

namespace groundsim {

/// The parts of an ARINC 633 plan that a dispatch system fills in beside the
/// route, so that the simulator's plans are as complete as a real service's.

/// The flight number element of the flight identification ("KV" and the digits of the flight id).
std::string a633FlightNumber(const std::string& flightId);

/// The plan's header with its performance factor and cruise cost index, and its fuel and weight headers.
std::string a633PlanFigures();

/// What a waypoint before the last carries for the legs after it: ground distance left and fuel on board.
std::string a633WaypointFigures(int remainingNm, int fuelOnBoardKg);

/// The position of an airport, else of a waypoint, of the navigation data the simulator serves, as a
/// waypoint's coordinates element (arc seconds north and east); empty when that data has no such point.
/// A client leaves a waypoint without coordinates out of the route.
std::string a633Coordinates(const std::string& ident);

}  // namespace groundsim
