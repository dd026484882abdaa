#pragma once

#include <string>
#include <vector>

namespace nav {

/// One leg of an airway, in sequence order.
struct AirwayLeg {
    int sequenceNumber = 0;
    /// Not filled by the airway query; callers set the position themselves.
    double latitude = 0.0;
    double longitude = 0.0;
    std::string fixIdent;
    std::string fixIcaoCode;
    /// ARINC 424 section of the fix: "E" waypoint, "D" navaid.
    std::string fixSection;
    /// 'F' forward only, 'B' backward only, 0 none.
    char directionRestriction = 0;
};

/// A fix and the airways through it.
struct FixAirways {
    std::string fixIdent;
    std::vector<std::string> routeIdents;
};

}  // namespace nav
