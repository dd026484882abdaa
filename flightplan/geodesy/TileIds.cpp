/*
 * Maps positions, boxes and routes to the ids of 30 by 20 degree coverage tiles, and reads ids
 * back into column and row. A route is sampled along its legs, each sample is widened to a box,
 * and each box adds the tiles it spans to a list without duplicates. The text helpers cut an id
 * out of a file name and split comma lists. No state is kept between calls; results go to the
 * caller's buffer, references or list.
 */
#include "flightplan/geodesy/TileIds.h"

#include "flightplan/geodesy/Geodesy.h"
#include "framework/logger/Logger.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zuz::com {

namespace {

// Tile ids belong to the weather data, whose lines are logged under this module.
constexpr ModuleId kDataModule = moduleId("DATA");
constexpr double kCorridorStepNm = 10.0;

// The shift by 186 puts 174 E, where column 0 starts, on a multiple of 30: a limited longitude of
// 174 gives 360 / 30 = 12, folded to 0 by the modulo, and -170 gives 16 / 30 = 0 as well.
// Non-finite input returns early because converting it to int is undefined.
int columnOfLongitude(double longitude) {
    if (!std::isfinite(longitude)) return 0;
    const int shifted = static_cast<int>(limitLongitude(longitude) + 186.0);
    return (shifted / 30) % kTileColumns;
}

int rowOfLatitude(double latitude) {
    if (!std::isfinite(latitude)) return 0;
    // Latitude 45 gives 125 / 20 = row 6. Beyond the grid the edge row is used: 85 gives 165 / 20
    // = 8, clamped to 7.
    const int shifted = static_cast<int>(clampLatitude(latitude) + 80.0);
    return std::clamp(shifted / 20, 0, kTileRows - 1);
}

/// strtol with white space allowed first; false when no number or it does not fit an int.
bool readInt(const char*& cursor, int& value) {
    char* end = nullptr;
    // strtol does not reset errno on success, so an old ERANGE would otherwise reject a good
    // number.
    errno = 0;
    const long parsed = std::strtol(cursor, &end, 10);
    if (end == cursor || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) return false;
    value = static_cast<int>(parsed);
    cursor = end;
    return true;
}

}  // namespace

bool isTileInGrid(int column, int row) { return column >= 0 && column < kTileColumns && row >= 0 && row < kTileRows; }

int TileIndexesToTileId(int column, int row, char* buffer) {
    if (buffer == nullptr) return 0;
    if (!isTileInGrid(column, row)) {
        ZUZ_LOG(LOG_ERROR, kDataModule, "TileIndexesToTileId: col or row is out of range.");
        buffer[0] = '\0';
        return 0;
    }
    // Six bytes hold the longest id in the grid, such as 27-11, and its terminator.
    return std::snprintf(buffer, 6, "2%d-%d", row, column);
}

std::string tileIdText(int column, int row) { return "2" + std::to_string(row) + "-" + std::to_string(column); }

bool TileIdToTileIndexes(const char* text, int& column, int& row) {
    if (text == nullptr || text[0] != '2') return false;
    const char* cursor = text + 1;
    // row is already written if the column then proves unreadable, so the outputs count only on a
    // true return.
    if (!readInt(cursor, row)) return false;
    if (*cursor != '-') return false;
    ++cursor;
    return readInt(cursor, column);
}

// A non-finite coordinate is taken as 0 degrees, which lands in column 186 / 30 = 6 or row 80 / 20
// = 4.
void tileIndexesOfPosition(double latitude, double longitude, int& column, int& row) {
    const double lat = std::isfinite(latitude) ? std::floor(clampLatitude(latitude)) : 0.0;
    const double lon = std::isfinite(longitude) ? std::floor(limitLongitude(longitude)) : 0.0;
    column = (static_cast<int>(lon) + 186) / 30 % kTileColumns;
    row = std::clamp((static_cast<int>(lat) + 80) / 20, 0, kTileRows - 1);
}

int tileIdOfPosition(double latitude, double longitude, char* buffer) {
    int column = 0;
    int row = 0;
    tileIndexesOfPosition(latitude, longitude, column, row);
    return TileIndexesToTileId(column, row, buffer);
}

void addBoxTileIds(std::vector<std::string>& ids, double south, double west, double north, double east) {
    const int westColumn = columnOfLongitude(west);
    int eastColumn = columnOfLongitude(east);
    int southRow = rowOfLatitude(south);
    int northRow = rowOfLatitude(north);
    if (northRow < southRow) std::swap(northRow, southRow);
    // West 170 is column 11 and east -170 is column 0; raised to 12, the loop runs 11, 12 and the
    // modulo turns 12 back into 0.
    if (eastColumn < westColumn) eastColumn += kTileColumns;  // across 174 E
    for (int row = southRow; row <= northRow; ++row) {
        for (int column = westColumn; column <= eastColumn; ++column) {
            std::string id = tileIdText(column % kTileColumns, row);
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(std::move(id));
        }
    }
}

bool routeCorridorTileIds(const std::vector<LatLon>& route, std::vector<std::string>& ids, double halfWidthNm) {
    ids.clear();
    if (route.size() < 2) return false;
    // A degree of latitude is 60 nautical miles, so a half width of 90 gives 1.5 degrees.
    const double halfHeightDeg = halfWidthNm / 60.0;
    for (std::size_t leg = 1; leg < route.size(); ++leg) {
        const LatLon& from = route[leg - 1];
        const LatLon& to = route[leg];
        for (const LatLon& point :
             greatCirclePoints(from.latitude, from.longitude, to.latitude, to.longitude, kCorridorStepNm)) {
            LatLon eastPoint;
            LatLon westPoint;
            destinationPointNm(point, 90.0, halfWidthNm, eastPoint);
            destinationPointNm(point, -90.0, halfWidthNm, westPoint);
            addBoxTileIds(ids, std::max(point.latitude - halfHeightDeg, -90.0), westPoint.longitude,
                          std::min(point.latitude + halfHeightDeg, 90.0), eastPoint.longitude);
        }
    }
    return !ids.empty();
}

std::string tileIdFromFileName(const std::string& fileName) {
    const std::size_t first = fileName.find('_');
    if (first == std::string::npos || first + 1 >= fileName.size()) return kNoTileId;
    // The id ends at the next underscore; a name with no further underscore ends it at the extension.
    std::size_t end = fileName.find('_', first + 1);
    if (end == std::string::npos) {
        end = fileName.rfind('.');
        if (end == std::string::npos || end <= first) return kNoTileId;
    }
    // In A_25-3_x.bin, first is 1 and end is 6, so the four characters 25-3 are returned.
    return fileName.substr(first + 1, end - first - 1);
}

void splitCommaList(const std::string& text, std::vector<std::string>& items) {
    items.clear();
    if (text.empty()) return;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        items.push_back(text.substr(start, comma - start));
        // With a,,b, the items are a, an empty one and b; start then equals the size and the loop
        // ends.
        start = comma + 1;
    }
}

}  // namespace zuz::com
