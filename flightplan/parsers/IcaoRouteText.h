#pragma once

#include <string>

struct FlightPlanWaypoint;
struct TFlightPlanElements;

namespace nav {
class IAiracDataManager;
}

// Route texts in the form of item 15 of an ICAO message, made from a flight-plan record.
namespace zuz::fplparser::routetext {

/// The identifier, or the name when the identifier is empty or "N/A".
std::string displayIdentifier(const FlightPlanWaypoint& waypoint);
/// A top of climb or descent ("TOC", "TOD", "T_O_C", "T_O_D"), never printed.
bool isPseudoWaypoint(const FlightPlanWaypoint& waypoint);

/// Sets `airway` and `geometryText1` of runs of inner waypoints that share an airway in their
/// `geometryValues`; does nothing when some waypoint already names its airway.
void inferAirways(TFlightPlanElements& record);

/// A stored plain route without the aerodromes and the first two runway words.
std::string cleanStoredRoute(const TFlightPlanElements& record, std::string route);

/// A message fragment completed to eight dashes inside "(FPL" and ")"; empty when it holds more.
std::string wrapAsMessage(const std::string& fragment);

/// Replaces `routeDescription` by a text written from the waypoints; without navigation data
/// every point is written as coordinates.
void generateFromWaypoints(TFlightPlanElements& record, nav::IAiracDataManager* navigation);

}  // namespace zuz::fplparser::routetext
