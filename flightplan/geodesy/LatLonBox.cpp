/*
 * Tests, measures and grows a box that may cross the antimeridian. Such a box can be written with
 * west greater than east, as 170 to -170, or with an edge beyond half a turn, as -190 to -170.
 * center and overlaps accept both forms; width, centerLongitude and the containment tests need the
 * second, which unwrapWest produces.
 */
#include "flightplan/geodesy/LatLonBox.h"

#include <array>
#include <cmath>

LatLon LatLonBox::center() const {
    double lon = (west + east) / 2.0;
    // 170 to -179 averages to -4.5, on the far side of the earth; taking off 180 gives -184.5, the
    // same meridian as 175.5.
    if (west > east) lon -= 180.0;
    return {(south + north) / 2.0, lon};
}

double LatLonBox::centerLatitude() const { return south + (north - south) / 2.0; }
double LatLonBox::centerLongitude() const { return west + (east - west) / 2.0; }
double LatLonBox::height() const { return north - south; }
double LatLonBox::width() const { return east - west; }

bool LatLonBox::contains(const LatLon& position) const { return contains(position.latitude, position.longitude); }

bool LatLonBox::contains(double lat, double lon) const {
    return south <= lat && lat <= north && west <= lon && lon <= east;
}

bool LatLonBox::containsWrapped(const LatLon& p) const {
    if (p.latitude > north || p.latitude < south) return false;
    if (west > -180.0 && east < 180.0 && (p.longitude > east || p.longitude < west)) return false;
    // For -190 to -170 the excluded gap runs from -170 to 170; the next line does the same for an
    // east edge beyond 180.
    if (west < -180.0 && east < p.longitude && p.longitude < west + 360.0) return false;
    if (east > 180.0 && east - 360.0 < p.longitude && p.longitude < west) return false;
    return true;
}

bool LatLonBox::overlaps(const LatLonBox& other) const {
    if (!(north > other.south && other.north > south)) return false;
    // Compare the two longitude ranges as continuous intervals, shifted by whole
    // turns, so that any way of writing a box across the antimeridian works.
    auto unwrapped = [](const LatLonBox& box) {
        double w = box.west;
        const double e = box.east;
        while (w > e) w -= 360.0;
        return std::array<double, 2>{w, e};
    };
    const auto a = unwrapped(*this);
    const auto b = unwrapped(other);
    if (a[1] - a[0] >= 360.0 || b[1] - b[0] >= 360.0) return true;
    for (const double shift : {-720.0, -360.0, 0.0, 360.0, 720.0}) {
        // The comparisons are strict, so boxes that merely touch do not overlap. -190 to -170
        // meets 175 to 185 at shift -360, where the latter becomes -185 to -175.
        if (a[1] > b[0] + shift && a[0] < b[1] + shift) return true;
    }
    return false;
}

void LatLonBox::extend(const LatLon& position) { extend(position.longitude, position.latitude); }

// Longitude comes first here, the reverse of contains.
void LatLonBox::extend(double lon, double lat) {
    if (lon < west) west = lon;
    if (lon > east) east = lon;
    if (lat < south) south = lat;
    if (lat > north) north = lat;
}

void LatLonBox::unwrapWest() {
    if (!std::isfinite(west) || !std::isfinite(east)) return;
    while (west > east) west -= 360.0;
}
