#pragma once

#include "navdata/airac/AirwayLeg.h"

namespace nav {

/// Airway questions of the flight-plan parsers. Owners delete the concrete class.
class IWay {
public:
    /// Appends the legs of an airway in ascending sequence.
    virtual void getLegsOfRoute(const std::string& routeIdent, std::vector<AirwayLeg>& legs) = 0;
    /// Appends to each entry the airways through its fix.
    virtual void getRoutesThroughFixes(std::vector<FixAirways>& fixes) = 0;

protected:
    ~IWay() = default;
};

}  // namespace nav
