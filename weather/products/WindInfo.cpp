/*
 * Normalizes an area's longitudes for the wind query.
 */
#include "weather/products/WindInfo.h"

#include <cmath>

namespace {

double modulo360(double degrees) {
    const double reduced = std::fmod(degrees, 360.0);
    // fmod keeps the dividend's sign, so -170 becomes 190.
    return reduced < 0.0 ? reduced + 360.0 : reduced;
}

}  // namespace

void WindInfo::setArea(double southEdge, double westEdge, double northEdge, double eastEdge) {
    south = southEdge;
    north = northEdge;
    west = modulo360(westEdge);
    east = modulo360(eastEdge);
    if (east < west) {
        // West 350 and east 10 give east 370.
        east += 360.0;
    }
}
