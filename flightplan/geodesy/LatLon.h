#pragma once

#include <string>

/// A position in degrees, north and east positive. Values are stored as given;
/// only normalize() clamps and wraps them.
class LatLon {
public:
    LatLon() = default;
    LatLon(double lat, double lon) : latitude(lat), longitude(lon) {}

    LatLon& operator+=(const LatLon& other);
    bool operator==(const LatLon& other) const = default;

    /// Both coordinates differ by at most the tolerance (longitudes as stored).
    bool isNear(const LatLon& other, double toleranceDeg) const;
    /// Latitude into [-90, 90], longitude into (-180, 180].
    void normalize();
    /// (latitude step, longitude step along the shorter way) from this position to the other.
    LatLon differenceTo(const LatLon& other) const;
    /// Moves the longitude by whole turns into [reference - 180, reference + 180].
    void unwrapLongitudeNear(double referenceLongitude);

    /// Initial great-circle bearing in radians in (-pi, pi]; NaN when the positions are near.
    static double initialBearingRad(const LatLon& from, const LatLon& to);

    /// Degrees and decimal minutes, e.g. "47\xB0 30.0N / 008\xB0 15.0W".
    std::string toText(int decimals, bool letterAfter) const;
    /// Degrees and whole minutes without separators, e.g. "4730N00815W".
    std::string toIcaoText(bool letterAfter) const;

    double latitude = 0.0;
    double longitude = 0.0;
};
