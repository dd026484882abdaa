/*
 * Turns geographic positions into screen pixels with a linear projection, and hands out either the
 * projection set last or a built-in one.
 */
#include "Zava/Graphics/Drawer/Symbols/MapProjection.h"

#include <cmath>

namespace Zava {

namespace {
FixedMapProjection defaultProjection;
IMapProjection* current = nullptr;
}  // namespace

IMapProjection& mapProjection() {
    return current != nullptr ? *current : defaultProjection;
}

void setMapProjection(IMapProjection* projection) {
    // Only the pointer is kept, so the owner must set another projection or nullptr before
    // destroying this one.
    current = projection;
}

double wrapLongitude(double degrees) {
    // fmod keeps the sign, leaving a value between -360 and 360 that needs at most one turn: 350
    // becomes -10, -190 becomes 170, and both 180 and -180 stay.
    double d = std::fmod(degrees, 360.0);
    if (d > 180.0) {
        d -= 360.0;
    } else if (d < -180.0) {
        d += 360.0;
    }
    return d;
}

FixedMapProjection::FixedMapProjection(double lat, double lon, double x, double y, double dpp)
    : centreLat(lat), centreLon(lon), centreX(x), centreY(y), degreesPerPixel(dpp) {}

void FixedMapProjection::latLonToScreen(double latitude, double longitude, double& x, double& y) const {
    // Wrapping the difference keeps neighbours together across the date line: centre 170 and
    // longitude -170 give -340, wrapped to 20 degrees right.
    x = wrapLongitude(longitude - centreLon) / degreesPerPixel + centreX;
    y = (latitude - centreLat) / degreesPerPixel + centreY;
}

double FixedMapProjection::getDegreesPerScreenWidth(bool) {
    // Linear in longitude: one pixel spans the same longitude everywhere.
    return degreesPerPixel;
}

}  // namespace Zava
