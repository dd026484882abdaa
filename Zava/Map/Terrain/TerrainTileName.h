#pragma once

#include <array>
#include <string>

/// Reads the north-west corner of a terrain tile area from its name, such as
/// "E140S10" (longitude 140, latitude -10). Only the 27 area names of the
/// terrain set are accepted; any other text answers false and leaves the
/// outputs unchanged, since the names also come from folder listings.
bool parseTerrainTileName(const std::string& name, int& latitude, int& longitude);

/// The 27 area names, each 40 degrees wide and 50 high, covering longitudes
/// -180..180 and latitudes 90..-60.
const std::array<const char*, 27>& terrainTileAreaNames();
