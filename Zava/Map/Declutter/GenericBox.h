#pragma once

/// Four doubles: first-axis minimum and maximum, then second-axis minimum and
/// maximum. Geographic boxes are (latitude min, max, longitude min, max);
/// screen boxes are (x min, max, y min, max) in pixels, y up.
struct GenericBox {
    double min0 = 0.0;
    double max0 = 0.0;
    double min1 = 0.0;
    double max1 = 0.0;

    /// Touching boxes do not overlap.
    bool overlaps(const GenericBox& other) const {
        return min0 < other.max0 && other.min0 < max0 && min1 < other.max1 && other.min1 < max1;
    }
    bool operator==(const GenericBox&) const = default;
};

/// A geographic box as one or two parts: a box reaching past the date line is
/// kept as its two halves on either side of it, never as an inverted box.
struct GeoBoxParts {
    GenericBox parts[2];
    int count = 1;

    /// Splits a box whose longitudes reach beyond 180 or below -180.
    static GeoBoxParts split(const GenericBox& box);
    bool overlaps(const GeoBoxParts& other) const;
};
