/*
 * Picks a readable number of miles per grid step for the map scale, and an even step count that
 * outreaches the route.
 */
#include "Zava/Map/Profile/ProfileScale.h"

#include <cmath>

namespace ProfileScale {

namespace {

constexpr double NM_PER_EQUATOR_TURN = 21602.5;
constexpr double DEG_TO_RAD = 3.14159265358979323846 / 180.0;

}  // namespace

int roundDistancePerStep(double raw) {
    if (!std::isfinite(raw) || raw < 0.0) {
        return 1;
    }
    const int r = static_cast<int>(raw + 0.5);
    // The nearest whole number is cut down to the multiple: 127.6 becomes 128, then 120.
    if (raw > 100.0) {
        return r - r % 10;
    }
    if (raw > 10.0) {
        return r - r % 5;
    }
    return r < 2 ? 1 : r - r % 2;
}

int evenStepCount(double totalDistance, double distancePerStep) {
    if (!(distancePerStep > 0.0) || !std::isfinite(totalDistance) || totalDistance < 0.0) {
        return 2;
    }
    const int c = static_cast<int>(totalDistance / distancePerStep);
    // A route of exactly 5 steps gets 6, one of 6 steps gets 8.
    int n = c + 1;
    if (n % 2 != 0) {
        ++n;
    }
    return n;
}

int distancePerStepForMap(int stepPx, double latitude, double degreesPerPixel) {
    const double nmPerDegree = std::cos(latitude * DEG_TO_RAD) * NM_PER_EQUATOR_TURN / 360.0;
    return roundDistancePerStep(stepPx * degreesPerPixel * nmPerDegree);
}

}  // namespace ProfileScale
