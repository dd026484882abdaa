#pragma once

#include "navdata/airac/AirwayLeg.h"
#include "navdata/airac/NavPointInfo.h"

#include <string>
#include <vector>

namespace nav {

/// Kinds of navigation point, as the kinds lists of the look-ups name them.
enum navPointKind : int { kAirport = 0, kWaypoint = 1, kNavaid = 2 };

/// The one entry to the navigation data for the rest of the program. Failures of the
/// underlying queries reach the caller as the `AiracDataManagerError` family.
class IAiracDataManager {
public:
    virtual ~IAiracDataManager() = default;

    /// Asks each kind in list order; true at the first kind that finds the identifier.
    virtual bool findNavPoint(const std::string& ident, NavPointInfo& info, const std::vector<int>& kinds) = 0;
    /// Appends the legs of an airway in ascending sequence; nothing for an unknown airway.
    virtual void getAirwayLegs(const std::string& routeIdent, std::vector<AirwayLeg>& legs) = 0;
    /// Section "E" asks the waypoints, "D" the navaids, empty both (waypoints first).
    virtual bool findFixBySection(const std::string& ident, const std::string& icaoCode, const std::string& section,
                                  NavPointInfo& info) = 0;
    /// Appends every waypoint of the identifier, or every navaid when no waypoint has it.
    virtual bool findAllFixesByIdent(const std::string& ident, std::vector<NavPointInfo>& points) = 0;
    /// Terminal procedures are not in the navigation data: both always answer false.
    virtual bool findArrivalProcedure(const std::string& text, std::vector<std::string>& fixes) = 0;
    virtual bool findDepartureProcedure(const std::string& text, std::vector<std::string>& fixes) = 0;
};

}  // namespace nav
