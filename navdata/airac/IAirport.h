#pragma once

#include "navdata/airac/INavPoint.h"

namespace nav {

class IAirport : public virtual INavPoint {
public:
    /// Finds an airport in the box of the centre and half extents (half height in degrees of
    /// latitude, half width in degrees of longitude); fills its identifier.
    virtual bool findAirportInBox(const LatLon& centre, const LatLon& halfExtents, std::string& ident) = 0;
};

}  // namespace nav
