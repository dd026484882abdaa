/*
 * Holds the arithmetic on positions and their text forms. Each coordinate is printed by splitting
 * its size into whole degrees and rounded minutes and taking the hemisphere letter from its sign.
 * Comparison and addition work on longitudes as stored, so positions written in different turns
 * need normalize or unwrapLongitudeNear first.
 */
#include "flightplan/geodesy/LatLon.h"

#include "flightplan/geodesy/Angles.h"
#include "flightplan/geodesy/GeoConstants.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <limits>
#include <sstream>

namespace {

// The bitmap fonts carry the degree sign at its Windows-1252 code.
constexpr char kDegreeSign = '\xB0';

struct DegMin {
    int degrees;
    double minutes;
};

/// Whole degrees and the minutes rounded to `decimals` places; minutes that round up to
/// 60 carry into the degrees, so that no text shows 60 minutes.
DegMin splitDegrees(double value, int decimals) {
    const double absolute = std::fabs(value);
    const double whole = std::floor(absolute);
    const double scale = std::pow(10.0, std::max(decimals, 0));
    // Rounding happens here and not while printing, so that the carry below sees it: 47.9999 with
    // one decimal gives 59.994, then 60.0, and is returned as 48 degrees 0 minutes.
    const double minutes = std::nearbyint((absolute - whole) * 60.0 * scale) / scale;
    if (minutes >= 60.0) {
        return {static_cast<int>(whole) + 1, 0.0};
    }
    return {static_cast<int>(whole), minutes};
}

void writePart(std::ostream& out, double value, int width, char positive, char negative, int decimals,
               bool letterAfter) {
    const DegMin dm = splitDegrees(value, decimals);
    // Taken from the unrounded value, so a tiny negative coordinate prints zeros with the negative
    // letter, while exactly 0 gets the positive one.
    const char letter = value >= 0.0 ? positive : negative;
    if (!letterAfter) out << letter;
    out << std::setw(width) << std::setfill('0') << dm.degrees << kDegreeSign << ' ' << std::fixed
        << std::setprecision(decimals) << dm.minutes;
    if (letterAfter) out << letter;
}

void writeIcaoPart(std::ostream& out, double value, int width, char positive, char negative, bool letterAfter) {
    const DegMin dm = splitDegrees(value, 0);
    const char letter = value >= 0.0 ? positive : negative;
    if (!letterAfter) out << letter;
    // setw lasts for one output only, so the minutes set their own: without it, 8 degrees 3
    // minutes would read 0083 instead of 00803.
    out << std::setfill('0') << std::setw(width) << dm.degrees << std::fixed << std::setprecision(0) << std::setw(2)
        << dm.minutes;
    if (letterAfter) out << letter;
}

}  // namespace

LatLon& LatLon::operator+=(const LatLon& other) {
    latitude += other.latitude;
    longitude += other.longitude;
    return *this;
}

bool LatLon::isNear(const LatLon& other, double toleranceDeg) const {
    return std::fabs(latitude - other.latitude) <= toleranceDeg && std::fabs(longitude - other.longitude) <= toleranceDeg;
}

void LatLon::normalize() {
    latitude = clampLatitude(latitude);
    longitude = wrapLongitude(longitude);
}

LatLon LatLon::differenceTo(const LatLon& other) const {
    const double s = std::fabs(other.longitude - longitude);
    const bool thisGreater = longitude > other.longitude;
    double d = 0.0;
    if (s < 180.0) {
        d = thisGreater ? -s : s;
    } else {
        // From 180 upwards the way round the other side is taken: 170 to -170 has s = 340 and
        // gives 360 - 340 = 20. At exactly half a turn, 0 to 180 comes out as -180.
        d = thisGreater ? 360.0 - s : s - 360.0;
    }
    return {other.latitude - latitude, d};
}

void LatLon::unwrapLongitudeNear(double referenceLongitude) {
    // Infinity does not change when 360 is added or taken away, so the loops below might never
    // end.
    if (!std::isfinite(longitude) || !std::isfinite(referenceLongitude)) return;
    while (longitude < referenceLongitude - 180.0) longitude += 360.0;
    while (longitude > referenceLongitude + 180.0) longitude -= 360.0;
}

double LatLon::initialBearingRad(const LatLon& from, const LatLon& to) {
    // Positions this close have no usable direction, so callers must be ready for NaN.
    if (from.isNear(to, geo::kNearToleranceDeg)) return std::numeric_limits<double>::quiet_NaN();
    const double f1 = from.latitude * geo::kDegToRad;
    const double f2 = to.latitude * geo::kDegToRad;
    const double dl = (to.longitude - from.longitude) * geo::kDegToRad;
    const double y = std::sin(dl) * std::cos(f2);
    const double x = std::cos(f1) * std::sin(f2) - std::sin(f1) * std::cos(f2) * std::cos(dl);
    return std::atan2(y, x);
}

std::string LatLon::toText(int decimals, bool letterAfter) const {
    std::ostringstream out;
    writePart(out, latitude, 2, 'N', 'S', decimals, letterAfter);
    out << " / ";
    writePart(out, longitude, 3, 'E', 'W', decimals, letterAfter);
    return out.str();
}

std::string LatLon::toIcaoText(bool letterAfter) const {
    std::ostringstream out;
    writeIcaoPart(out, latitude, 2, 'N', 'S', letterAfter);
    writeIcaoPart(out, longitude, 3, 'E', 'W', letterAfter);
    return out.str();
}
