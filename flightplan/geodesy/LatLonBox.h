#pragma once

#include "flightplan/geodesy/LatLon.h"

/// A latitude/longitude rectangle. Its longitude edges may run past +-180 so
/// that a box across the antimeridian is one continuous range.
class LatLonBox {
public:
    LatLonBox() = default;
    LatLonBox(double s, double w, double n, double e) : south(s), west(w), north(n), east(e) {}

    /// Centre; a box written with west > east is taken to cross the antimeridian.
    LatLon center() const;
    double centerLatitude() const;
    double centerLongitude() const;
    double height() const;
    double width() const;

    bool contains(const LatLon& position) const;
    bool contains(double lat, double lon) const;
    /// Containment that understands edges below -180 or above 180.
    bool containsWrapped(const LatLon& position) const;
    bool overlaps(const LatLonBox& other) const;

    void extend(const LatLon& position);
    /// Note the argument order: longitude first.
    void extend(double lon, double lat);
    /// Turns a west > east box into one with west below -180.
    void unwrapWest();

    double south = 0.0;
    double west = 0.0;
    double north = 0.0;
    double east = 0.0;
};
