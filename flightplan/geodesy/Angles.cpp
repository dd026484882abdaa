/*
 * Folds single angles into one turn and measures the gaps between them. In limitLongitude and
 * wrapAngleRad a very large value is first cut down by fmod and then brought in by whole turns,
 * while infinite or NaN input is handed back, because adding turns to infinity would never end.
 */
#include "flightplan/geodesy/Angles.h"

#include "flightplan/geodesy/GeoConstants.h"

#include <cmath>

namespace {

// Brings a huge or non-finite value near the range first, so that the
// whole-turn loops below always end.
double reduceTurns(double x, double turn) {
    if (std::fabs(x) > 1.0e6) return std::fmod(x, turn);
    return x;
}

}  // namespace

double wrapLongitude(double lon) {
    const double r = (lon + 180.0) - std::floor((lon + 180.0) / 360.0) * 360.0 - 180.0;
    // Turns -180 into 180, so the result lies in (-180, 180]; limitLongitude keeps both ends as
    // they are.
    return r <= -180.0 ? r + 360.0 : r;
}

double limitLongitude(double lon) {
    if (!std::isfinite(lon)) return lon;
    lon = reduceTurns(lon, 360.0);
    while (lon < -180.0) lon += 360.0;
    while (lon > 180.0) lon -= 360.0;
    return lon;
}

double clampLatitude(double lat) {
    if (lat < -90.0) return -90.0;
    if (lat > 90.0) return 90.0;
    return lat;
}

double longitudeDifference(double a, double b) { return limitLongitude(a - b); }

double alignLongitude(double a, double b) {
    if (a - b > 180.0) return b + 360.0;
    if (a - b < -180.0) return b - 360.0;
    return b;
}

// Measures eastwards across the antimeridian: 170 to -170 gives (360 - 170) - 170 = 20.
double longitudeSpanEast(double a, double b) {
    if (b > 180.0) b -= 360.0;
    if (a > 0.0 && b < 0.0) return (360.0 - a) + b;
    return b - a;
}

double midLongitudeEast(double a, double b) {
    return limitLongitude(a + longitudeSpanEast(a, b) / 2.0);
}

double angleDifferenceRad(double a, double b) { return wrapAngleRad(a - b); }

double wrapAngleRad(double x) {
    if (!std::isfinite(x)) return x;
    x = reduceTurns(x, geo::kFullTurn);
    while (x < -geo::kPi) x += geo::kFullTurn;
    while (x > geo::kPi) x -= geo::kFullTurn;
    return x;
}
