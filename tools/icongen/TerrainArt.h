#pragma once

#include <string>
#include <vector>

namespace icongen {

class LandMask;

/// The 27 terrain areas (north-west corners of 40 x 50 degree blocks of 20 tiles).
const std::vector<std::string>& terrainAreas();

/// Writes the western and eastern world textures (size x size each) under
/// dataFolder + "Map/TerrainTextures/v1b_w_PA_ALL_1024_128/".
bool writeWorldTextures(const std::string& dataFolder, const LandMask& mask, int size);

/// Writes every 10-degree tile of every area as a size x size BMP into the
/// folder of that resolution ("v1b_w_512_p" or "v1b_w_256_p").
bool writeTerrainTiles(const std::string& dataFolder, const LandMask& mask, int size);

/// Writes the coverage tile selector's world picture, width x height, as
/// dataFolder + "Map/SymbolImages/CoverageWorld.png": equirectangular from
/// 90 N to 90 S, its left edge at 186 W like the first column of coverage tiles.
bool writeCoverageWorld(const std::string& dataFolder, const LandMask& mask, int width, int height);

/// The RGB colour of the terrain at a point.
void terrainColour(const LandMask& mask, double longitude, double latitude, unsigned char rgb[3]);

}  // namespace icongen
