#pragma once

#include "flightplan/geodesy/LatLon.h"

#include <string>
#include <vector>

namespace zuz::com {

// Coverage tiles: 12 columns of 30 degrees from 174 E and 8 rows of 20 degrees
// from the south; a tile is named "2<row>-<column>", "1-1" meaning no tile.

inline constexpr int kTileColumns = 12;
inline constexpr int kTileRows = 8;
inline constexpr const char* kNoTileId = "1-1";

bool isTileInGrid(int column, int row);

/// Writes the id into buffer (at least 6 bytes) and returns its length; an index
/// outside the grid is logged and gives the empty text. A null buffer does nothing.
int TileIndexesToTileId(int column, int row, char* buffer);
std::string tileIdText(int column, int row);
/// Reads "2<row>-<column>" from the start of text (anything may follow). No range check.
bool TileIdToTileIndexes(const char* text, int& column, int& row);

void tileIndexesOfPosition(double latitude, double longitude, int& column, int& row);
int tileIdOfPosition(double latitude, double longitude, char* buffer);

/// Appends the ids of the tiles covering the box that the list does not hold yet.
void addBoxTileIds(std::vector<std::string>& ids, double south, double west, double north, double east);
/// The tiles within halfWidthNm of the route's great-circle legs. False when none.
bool routeCorridorTileIds(const std::vector<LatLon>& route, std::vector<std::string>& ids, double halfWidthNm);

/// The tile id inside a weather file name "<product>_<tile>_<rest>"; "1-1" when there is none.
std::string tileIdFromFileName(const std::string& fileName);

/// Splits at commas, empty items included; a trailing comma adds no item.
void splitCommaList(const std::string& text, std::vector<std::string>& items);

}  // namespace zuz::com
