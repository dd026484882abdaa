/*
 * Paints the map pictures pixel by pixel from a land mask and a repeatable noise field. The three
 * writers walk their pixels row by row from the north-west corner, turn a pixel's centre into
 * longitude and latitude, fill a byte buffer and hand it to an image writer. World textures and
 * terrain tiles take their colour from terrainColour, while the coverage picture blends two flat
 * colours itself. The noise depends on position alone, so neighbouring tiles drawn from one mask
 * meet without shared state.
 */
#include "tools/icongen/TerrainArt.h"

#include "tools/icongen/ImageWriters.h"
#include "tools/icongen/LandMask.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace icongen {

namespace {

// Repeatable value from 0 to 1 for a grid point. The arithmetic is unsigned because its overflow
// is meant to wrap, which signed integers do not guarantee.
double hashNoise(int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<double>((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

/// Smooth value noise with a cell of `scale` degrees, wrapping in longitude.
double valueNoise(double longitude, double latitude, double scale) {
    const int period = static_cast<int>(std::lround(360.0 / scale));
    const double x = (longitude + 180.0) / scale;
    const double y = (latitude + 90.0) / scale;
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0;
    const double fy = y - y0;
    // Easing flattens the slope at the cell edges, where plain linear blending would let the grid
    // show: fx = 0.25 becomes 0.15625.
    const double sx = fx * fx * (3 - 2 * fx);
    const double sy = fy * fy * (3 - 2 * fy);
    // At scale 4 the period is 90, so at the date line column 90 reads column 0 again and no seam
    // appears. Adding period before the second % keeps negative columns in range.
    const auto n = [&](int i, int j) { return hashNoise(((i % period) + period) % period, j); };
    const double top = n(x0, y0) * (1 - sx) + n(x0 + 1, y0) * sx;
    const double bottom = n(x0, y0 + 1) * (1 - sx) + n(x0 + 1, y0 + 1) * sx;
    return top * (1 - sy) + bottom * sy;
}

double mix(double a, double b, double t) {
    return a + (b - a) * t;
}

}  // namespace

// writeTerrainTiles cuts the degrees out of these names by character position, so their layout
// must stay fixed. The rows start at 90 N, 40 N and 10 S, which ends the tiles at 60 S.
const std::vector<std::string>& terrainAreas() {
    static const std::vector<std::string> areas = {
        "W140N90", "W140N40", "W100N90", "W100N40", "W180N90", "W020N90", "W020N40", "E020N40", "E020N90",
        "E020S10", "E060N40", "E060N90", "E060S10", "E100N40", "E100N90", "E100S10", "E140N40", "E140N90",
        "E140S10", "W020S10", "W060N40", "W060N90", "W100S10", "W140S10", "W180N40", "W180S10", "W060S10"};
    return areas;
}

// Works out a land colour and a sea colour for the point, then blends them by the mask's land
// value.
void terrainColour(const LandMask& mask, double longitude, double latitude, unsigned char rgb[3]) {
    // The land polygons stop short of the South Pole; the plateau beyond them is land too.
    const double land = latitude < -85.0 ? 1.0 : mask.sample(longitude, latitude);
    const double relief = 0.6 * valueNoise(longitude, latitude, 4.0) + 0.4 * valueNoise(longitude, latitude, 1.0);
    const double absLat = std::abs(latitude);
    // Desert belts around 25 degrees, snow towards the poles, green elsewhere.
    const double dry = std::clamp(1.0 - std::abs(absLat - 24.0) / 12.0, 0.0, 1.0) * (0.5 + 0.5 * relief);
    const double snow = std::clamp((absLat - 60.0) / 6.0, 0.0, 1.0);
    // At latitude 30 with relief 0.5, dry is 0.5 * 0.75 = 0.375, which gives a red of 117.25. The
    // belt fades to nothing at 12 and 36 degrees.
    double r = mix(70, 196, dry), g = mix(118, 176, dry), b = mix(58, 122, dry);
    const double shade = 0.8 + 0.35 * relief;
    // Snow is mixed in after the shading, so full snow, from 66 degrees on, shows no relief.
    r = mix(r * shade, 236, snow);
    g = mix(g * shade, 240, snow);
    b = mix(b * shade, 246, snow);
    // Shallow water near the coast is lighter.
    const double depth = 0.75 + 0.25 * valueNoise(longitude, latitude, 8.0);
    const double sr = mix(18, 48, land) * depth, sg = mix(50, 96, land) * depth, sb = mix(112, 150, land) * depth;
    // Land values up to 0.35 are pure sea and from 0.65 pure land; the ramp between them softens
    // the coastline.
    const double t = std::clamp((land - 0.35) / 0.3, 0.0, 1.0);
    // The clamp must come before the cast, since converting an out-of-range double to unsigned
    // char is undefined.
    rgb[0] = static_cast<unsigned char>(std::clamp(mix(sr, r, t), 0.0, 255.0));
    rgb[1] = static_cast<unsigned char>(std::clamp(mix(sg, g, t), 0.0, 255.0));
    rgb[2] = static_cast<unsigned char>(std::clamp(mix(sb, b, t), 0.0, 255.0));
}

bool writeWorldTextures(const std::string& dataFolder, const LandMask& mask, int size) {
    const std::string folder = dataFolder + "Map/TerrainTextures/v1b_w_PA_ALL_1024_128/";
    for (int half = 0; half < 2; ++half) {
        // Widening to size_t before multiplying keeps the byte count from overflowing int.
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
        for (int y = 0; y < size; ++y) {
            const double latitude = 90.0 - (y + 0.5) * 180.0 / size;
            for (int x = 0; x < size; ++x) {
                const double longitude = -180.0 + 180.0 * half + (x + 0.5) * 180.0 / size;
                std::uint8_t* texel = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
                terrainColour(mask, longitude, latitude, texel);
                texel[3] = 255;
            }
        }
        if (!writePng(folder + "PA_ALL_2048_tile_d-" + std::to_string(half) + ".png", size, size, rgba)) {
            return false;
        }
    }
    return true;
}

bool writeCoverageWorld(const std::string& dataFolder, const LandMask& mask, int width, int height) {
    // Flat and dark, so that the grid, the selected tiles and the routes stand out over it.
    constexpr double sea[3] = {28, 44, 66};
    constexpr double land[3] = {104, 116, 96};
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const double latitude = 90.0 - (y + 0.5) * 180.0 / height;
        for (int x = 0; x < width; ++x) {
            // The columns run from 186 W to 174 E, so the leftmost ones ask the mask for
            // longitudes below -180.
            const double longitude = -186.0 + (x + 0.5) * 360.0 / width;
            const double fraction = latitude < -85.0 ? 1.0 : std::clamp(static_cast<double>(mask.sample(longitude, latitude)), 0.0, 1.0);
            std::uint8_t* texel = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            for (int c = 0; c < 3; ++c) {
                // With the fraction clamped, the result stays between the two colours; a half-land
                // pixel becomes 66, 80, 81.
                texel[c] = static_cast<std::uint8_t>(std::lround(mix(sea[c], land[c], fraction)));
            }
            texel[3] = 255;
        }
    }
    return writePng(dataFolder + "Map/SymbolImages/CoverageWorld.png", width, height, rgba);
}

bool writeTerrainTiles(const std::string& dataFolder, const LandMask& mask, int size) {
    const std::string folder =
        dataFolder + "Map/TerrainTextures/v1b_w_" + std::to_string(size) + "_p/";
    // One buffer serves all the tiles, because the loops below overwrite its every pixel before it
    // is written out.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(size) * size * 3);
    for (const std::string& area : terrainAreas()) {
        // "W140N90" gives lon = -140 here and lat = 90 below.
        const int lon = std::stoi(area.substr(1, 3)) * (area[0] == 'W' ? -1 : 1);
        const int lat = std::stoi(area.substr(5, 2)) * (area[4] == 'S' ? -1 : 1);
        for (int i = 0; i < 20; ++i) {
            const double west = lon + (i % 4) * 10.0;
            // Tiles are numbered in rows of four from the north-west, and i / 4 has to stay an
            // integer division. In W140N90, tile 6 is column 2, row 1: west = -120, north = 80.
            const double north = lat - (i / 4) * 10.0;
            for (int y = 0; y < size; ++y) {
                const double latitude = north - (y + 0.5) * 10.0 / size;
                for (int x = 0; x < size; ++x) {
                    terrainColour(mask, west + (x + 0.5) * 10.0 / size, latitude,
                                  &rgb[(static_cast<std::size_t>(y) * size + x) * 3]);
                }
            }
            const std::string name = area + "e_tile_d-" + std::to_string(i) + "@" + std::to_string(size) + ".bmp";
            // The first failure ends the run; tiles already written stay on disk.
            if (!writeBmp(folder + name, size, size, rgb)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace icongen
