#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace icongen {

/// Land polygons in degrees: rings of (longitude, latitude).
using Ring = std::vector<std::array<double, 2>>;

/// Reads the rings of a TopoJSON topology's object of that name (or of its first
/// object). Throws std::runtime_error for a document that is not such a topology.
std::vector<Ring> readTopoJsonLand(const std::string& path, const std::string& object = "land");

/// A world raster of width x height cells (equirectangular, row 0 at 90 N,
/// column 0 at 180 W): 1 on land, 0 at sea, filled even-odd from the rings.
class LandMask {
public:
    LandMask(int width, int height, const std::vector<Ring>& rings);

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    bool land(int column, int row) const { return cells[static_cast<std::size_t>(row) * mWidth + column] != 0; }
    /// Land fraction around a point, bilinear between cell centres (longitude wraps).
    float sample(double longitude, double latitude) const;

private:
    int mWidth;
    int mHeight;
    std::vector<std::uint8_t> cells;
};

}  // namespace icongen
