/*
 * Solves great-circle problems between positions in degrees and converts length and weight units.
 * The destination functions turn a distance into a central angle and share one solver. The
 * kilometre and nautical-mile functions use slightly different mean radii, so a distance from
 * haversineKm belongs with destinationPoint and one from haversineNm with destinationPointNm.
 * Nothing is kept between calls except constants built on first use.
 */
#include "flightplan/geodesy/Geodesy.h"

#include "flightplan/geodesy/GeoConstants.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

namespace geo {

double wgs84EccentricitySquared() {
    static const double eSquared = 2.0 * kWgs84Flattening - kWgs84Flattening * kWgs84Flattening;
    return eSquared;
}

}  // namespace geo

namespace {

double nan() { return std::numeric_limits<double>::quiet_NaN(); }

}  // namespace

double initialBearingDeg(const LatLon& from, const LatLon& to) {
    return initialBearingDeg(from.latitude, from.longitude, to.latitude, to.longitude);
}

double initialBearingDeg(double lat1, double lon1, double lat2, double lon2) {
    const double f1 = lat1 * geo::kDegToRad;
    const double f2 = lat2 * geo::kDegToRad;
    const double dl = (lon2 - lon1) * geo::kDegToRad;
    const double y = std::sin(dl) * std::cos(f2);
    const double x = std::cos(f1) * std::sin(f2) - std::sin(f1) * std::cos(f2) * std::cos(dl);
    // atan2 gives an angle in (-pi, pi]; the added turn makes it positive and fmod cuts it to one
    // turn, so -90 degrees comes out as 270. Identical points give 0 here, where
    // LatLon::initialBearingRad gives NaN.
    return std::fmod(std::atan2(y, x) + geo::kFullTurn, geo::kFullTurn) * geo::kRadToDeg;
}

double centralAngleRad(const LatLon& a, const LatLon& b) {
    if (a.isNear(b, geo::kNearToleranceDeg)) return 0.0;
    const double f1 = a.latitude * geo::kDegToRad;
    const double f2 = b.latitude * geo::kDegToRad;
    const double dl = (b.longitude - a.longitude) * geo::kDegToRad;
    const double c = std::acos(std::cos(dl) * std::cos(f2) * std::cos(f1) + std::sin(f2) * std::sin(f1));
    // Rounding can lift the cosine just above 1 for close positions, where acos gives NaN; that
    // case counts as no distance.
    return std::isfinite(c) ? c : 0.0;
}

double distanceKm(const LatLon& a, const LatLon& b, bool onSphere) {
    if (a.isNear(b, geo::kNearToleranceDeg)) return 0.0;
    if (onSphere) return centralAngleRad(a, b) * geo::kMeanRadiusM * 0.001;

    const double b1 = std::atan(std::tan(a.latitude * geo::kDegToRad) * geo::kWgs84OneMinusF);
    const double b2 = std::atan(std::tan(b.latitude * geo::kDegToRad) * geo::kWgs84OneMinusF);
    const double dl = (b.longitude - a.longitude) * geo::kDegToRad;
    const double p = std::sin(dl) * std::cos(b2);
    const double q = std::cos(b1) * std::sin(b2) - std::sin(b1) * std::cos(b2) * std::cos(dl);
    const double sinS = std::sqrt(p * p + q * q);
    // Sine of the path's azimuth at the equator. sinS is zero when the points coincide or lie
    // opposite each other, and the test keeps 0 / 0 out of the sum below.
    const double sinA = sinS == 0.0 ? 0.0 : std::cos(b1) * std::cos(b2) * std::sin(dl) / sinS;
    const double cosS = std::sin(b1) * std::sin(b2) + std::cos(b1) * std::cos(b2) * std::cos(dl);
    const double s = std::atan2(sinS, cosS);
    // Arc length to first order in the flattening. Along the equator b1 and b2 are 0 and sinA is
    // 1, so only the first two terms remain: one degree gives 3443.8798 * 0.0174533 = 60.107 NM,
    // or 111.318 km.
    const double nm = geo::kSemiMinorNm * s + geo::kSemiMinorTimesFNm * s +
                      geo::kSemiMinorTimesFNm * sinS * std::sin(b1) * std::sin(b2) -
                      (1.0 - sinA * sinA) * geo::kHalfSemiMinorTimesFNm * (cosS * sinS + s);
    return nm * 1.852;
}

namespace {

double haversineAngle(double lat1, double lon1, double lat2, double lon2) {
    const double f1 = lat1 * geo::kDegToRad;
    const double f2 = lat2 * geo::kDegToRad;
    const double dlat = f2 - f1;
    const double dl = (lon2 - lon1) * geo::kDegToRad;
    // Squared half-angle sines keep short distances precise and repeat every 360 degrees, so no
    // wrapping is needed: from 179 to -179, dl is -358 degrees and counts the same as 2.
    const double sl = std::sin(dl / 2.0);
    const double sf = std::sin(dlat / 2.0);
    const double h = std::cos(f1) * std::cos(f2) * sl * sl + sf * sf;
    return 2.0 * std::atan2(std::sqrt(h), std::sqrt(1.0 - h));
}

}  // namespace

double haversineKm(const LatLon& a, const LatLon& b) {
    return haversineKm(a.latitude, a.longitude, b.latitude, b.longitude);
}

double haversineKm(double lat1, double lon1, double lat2, double lon2) {
    return haversineAngle(lat1, lon1, lat2, lon2) * geo::kMeanRadiusKm;
}

double haversineNm(const LatLon& a, const LatLon& b) {
    return haversineAngle(a.latitude, a.longitude, b.latitude, b.longitude) * geo::kMeanRadiusNm;
}

// Treats degrees as a flat grid: longitude is not shortened by latitude, and 179 to -179 counts as
// 358.
double planarDistanceDeg(const LatLon& a, const LatLon& b) {
    const double dlon = b.longitude - a.longitude;
    const double dlat = b.latitude - a.latitude;
    return std::sqrt(dlon * dlon + dlat * dlat);
}

LatLon degreeLengthsKm(double cosLat) {
    const double c2 = cosLat * cosLat;
    const double s2 = 1.0 - c2;
    // c2 - s2 is the cosine of twice the latitude. With cosLat = 1 this gives 110.574 km, with
    // cosLat = 0 it gives 111.693 km.
    const double perLat = (111132.954 - (c2 - s2) * 559.822 + 0.5875) * 0.001;
    const double perLon = cosLat / std::sqrt(1.0 - geo::wgs84EccentricitySquared() * s2) *
                          (geo::kPi / 180.0 * geo::kWgs84SemiMajorM * 0.001);
    return {perLat, perLon};
}

void destinationFromAngle(double lat, double lon, double bearingDeg, double angleRad, double& outLat,
                          double& outLon) {
    const double f1 = lat * geo::kDegToRad;
    const double t = bearingDeg * geo::kDegToRad;
    const double d = angleRad;
    const double f2 = std::asin(std::cos(t) * std::sin(d) * std::cos(f1) + std::cos(d) * std::sin(f1));
    const double dl = std::atan2(std::sin(t) * std::sin(d) * std::cos(f1), std::cos(d) - std::sin(f2) * std::sin(f1));
    outLat = f2 * geo::kRadToDeg;
    outLon = limitLongitude((dl + lon * geo::kDegToRad) * geo::kRadToDeg);
}

// start and out may be the same object, because the start coordinates are passed down by value
// before the results are written.
void destinationPoint(const LatLon& start, double bearingDeg, double km, LatLon& out) {
    destinationFromAngle(start.latitude, start.longitude, bearingDeg, km / geo::kMeanRadiusKm, out.latitude,
                         out.longitude);
}

void destinationPointNm(const LatLon& start, double bearingDeg, double nm, LatLon& out) {
    destinationPointNm(start.latitude, start.longitude, bearingDeg, nm, out.latitude, out.longitude);
}

void destinationPointNm(double lat, double lon, double bearingDeg, double nm, double& outLat, double& outLon) {
    destinationFromAngle(lat, lon, bearingDeg, nm / geo::kMeanRadiusNm, outLat, outLon);
}

namespace {

struct Vec3 {
    double x, y, z;
};

// Uses the angle from the north pole and an azimuth of 180 minus the longitude, which
// interpolatePosition undoes at its end. The longitude must not exceed 180, because fabs would
// fold 190 onto 170.
Vec3 toUnitVector(const LatLon& p) {
    const double polar = std::fabs(p.latitude - 90.0) * geo::kDegToRad;
    const double azimuth = std::fabs(p.longitude - 180.0) * geo::kDegToRad;
    return {std::cos(azimuth) * std::sin(polar), std::sin(azimuth) * std::sin(polar), std::cos(polar)};
}

double intoFullTurn(double angle) {
    if (angle < 0.0) angle += geo::kFullTurn;
    if (angle > geo::kFullTurn) angle -= geo::kFullTurn;
    return angle;
}

}  // namespace

// Blends along the chord, so t is not an even share of the distance: for points 90 degrees apart,
// t = 0.25 lands atan(0.25 / 0.75) = 18.4 degrees along, not 22.5. Opposite points cancel out at t
// = 0.5 and leave no meaningful direction.
LatLon interpolatePosition(const LatLon& a, const LatLon& b, double t) {
    const Vec3 va = toUnitVector(a);
    const Vec3 vb = toUnitVector(b);
    const Vec3 v{(1.0 - t) * va.x + t * vb.x, (1.0 - t) * va.y + t * vb.y, (1.0 - t) * va.z + t * vb.z};
    const double r = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    const double polar = intoFullTurn(std::acos(v.z / r));
    const double azimuth = intoFullTurn(std::atan2(v.y / r, v.x / r));
    return {90.0 - polar * geo::kRadToDeg, 180.0 - azimuth * geo::kRadToDeg};
}

std::vector<LatLon> greatCirclePoints(double lat1, double lon1, double lat2, double lon2, double stepNm) {
    const double distance = haversineAngle(lat1, lon1, lat2, lon2) * geo::kMeanRadiusNm;
    // A step that is not positive, or a distance that is not finite, would ask
    // for an endless or huge list: such a leg gets its two ends only.
    long long k = 1;
    if (stepNm > 0.0 && std::isfinite(distance) && std::isfinite(stepNm)) {
        // 250 NM at a step of 100 gives ceil(2.5) = 3 legs, so four positions with a shorter last
        // gap. Coinciding ends give 0, which the clamp raises to 1.
        const double steps = std::ceil(distance / stepNm);
        constexpr double kMaxSteps = 1.0e6;
        // The clamp must come before the cast: a tiny step could give a count too large for long
        // long, and converting that is undefined.
        k = static_cast<long long>(std::clamp(steps, 1.0, kMaxSteps));
    }
    std::vector<LatLon> points(static_cast<std::size_t>(k + 1));
    points.front() = LatLon(lat1, lon1);
    points.back() = LatLon(lat2, lon2);

    const double f1 = lat1 * geo::kDegToRad;
    const double l1 = lon1 * geo::kDegToRad;
    // One starting course serves all inner positions. Each is solved directly from the first
    // point, so rounding does not build up from step to step.
    const double t = initialBearingDeg(lat1, lon1, lat2, lon2) * geo::kDegToRad;
    for (long long i = 1; i < k && static_cast<double>(i) * stepNm < distance; ++i) {
        const double d = static_cast<double>(i) * stepNm * geo::kPi / 10800.0;
        const double f = std::asin(std::sin(d) * std::cos(f1) * std::cos(t) + std::cos(d) * std::sin(f1));
        const double l =
            std::fmod(std::atan2(std::sin(d) * std::sin(t) * std::cos(f1), std::cos(d) - std::sin(f) * std::sin(f1)) +
                          l1 + geo::kPi,
                      geo::kFullTurn) -
            geo::kPi;
        points[static_cast<std::size_t>(i)] = LatLon(f * geo::kRadToDeg, l * geo::kRadToDeg);
    }
    return points;
}

double convertUnit(double value, const std::string& from, const std::string& to) {
    using Key = std::pair<std::string, std::string>;
    constexpr double kKmToNm = 0.5399568034557235;
    constexpr double kMToFt = 3.2808398950131;
    // The table keeps the stored factor chains as given, so that results
    // match other components bit for bit.
    static const std::map<Key, double> factors = {
        {{"km", "NM"}, kKmToNm},
        {{"km", "m"}, 1000.0},
        {{"km", "ft"}, kMToFt * 1000.0},
        {{"km", "FL"}, kMToFt * 10.0},
        {{"NM", "km"}, 1.852},
        {{"NM", "m"}, 1.852 * 1000.0},
        {{"NM", "ft"}, 1.852 * kMToFt * 1000.0},
        {{"NM", "FL"}, 1.852 * kMToFt * 10.0},
        {{"m", "km"}, 0.001},
        {{"m", "NM"}, 0.001 * kKmToNm},
        {{"m", "ft"}, kMToFt},
        {{"m", "FL"}, kMToFt * 0.01},
        {{"ft", "km"}, 0.3048 * 0.001},
        {{"ft", "NM"}, 0.3048 * 0.001 * kKmToNm},
        {{"ft", "m"}, 0.3048},
        {{"ft", "FL"}, 0.01},
        {{"FL", "km"}, 0.3048 * 100.0 * 0.001},
        {{"FL", "NM"}, 0.3048 * 100.0 * 0.001 * kKmToNm},
        {{"FL", "m"}, 0.3048 * 100.0},
        {{"FL", "ft"}, 100.0},
        {{"lb", "kg"}, 0.45359237},
        {{"lb", "t"}, 0.00045359237},
        {{"kg", "lb"}, 2.20462262},
        {{"kg", "t"}, 0.001},
        {{"t", "lb"}, 2204.62262},
        {{"t", "kg"}, 1000.0},
    };
    // Comes before the lookup, so equal names return the value even when the table does not know
    // the unit.
    if (from == to) return value;
    const auto it = factors.find({from, to});
    // Names must match exactly, case included, and a length paired with a weight has no entry. For
    // example, 350 FL to m is 350 * 30.48 = 10668.
    return it == factors.end() ? nan() : value * it->second;
}
