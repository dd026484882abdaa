/*
 * Keeps a weather selection as sets of tiles and product names, and converts it to and from
 * comma-separated text and to a bitmap of the tile grid. The text setters fill a local set and
 * move it into the member as their last step, so a refused text cannot leave half a selection. The
 * order of TileIndexes decides the order of the tiles in the text.
 */
#include "messaging/tiles/UplinkWxSettings.h"

#include "flightplan/geodesy/TileIds.h"
#include "framework/logger/Logger.h"
#include "messaging/payloads/JsonMembers.h"

#include <tuple>

namespace zuz::com {

namespace {

// The comma goes in front of an item once some text exists, so an empty set gives an empty text
// and no comma trails.
template <typename Items, typename ToText>
std::string joinWithCommas(const Items& items, ToText toText) {
    std::string text;
    for (const auto& item : items) {
        if (!text.empty()) text += ',';
        text += toText(item);
    }
    return text;
}

}  // namespace

TileIndexes::TileIndexes(const std::string& tileId) {
    int c = 0;
    int r = 0;
    // An id that does not parse leaves column 0, row 0, which looks like a real tile.
    // setTilesFromText calls the parser directly because it has to tell the two apart.
    if (TileIdToTileIndexes(tileId.c_str(), c, r)) {
        column = c;
        row = r;
    }
}

bool TileIndexes::operator<(const TileIndexes& other) const {
    // Row by row from the south; the indexes break ties of tiles outside the grid.
    const long long key = static_cast<long long>(column) + 12LL * row;
    const long long otherKey = static_cast<long long>(other.column) + 12LL * other.row;
    // Column 12, row 0 and column 0, row 1 both have key 12. Without row and column as
    // tie-breakers a std::set would take them for the same tile and drop one.
    return std::tie(key, row, column) < std::tie(otherKey, other.row, other.column);
}

std::string TileIndexes::toString() const { return tileIdText(column, row); }

bool UplinkWxSettings::operator==(const UplinkWxSettings& other) const {
    return tiles == other.tiles && products == other.products && forecastsMinutes == other.forecastsMinutes &&
           observationsMinutes == other.observationsMinutes;
}

std::string UplinkWxSettings::productsText() const {
    return joinWithCommas(products, [](const std::string& name) { return name; });
}

std::string UplinkWxSettings::tilesText() const {
    return joinWithCommas(tiles, [](const TileIndexes& tile) { return tile.toString(); });
}

std::vector<bool> UplinkWxSettings::coverageBits() const {
    std::vector<bool> bits(kTileColumns * kTileRows, false);
    for (const TileIndexes& tile : tiles) {
        // The tiles member is public and may hold indexes outside the grid, which would address a
        // bit beyond the vector.
        if (!isTileInGrid(tile.column, tile.row)) {
            ZUZ_LOG(LOG_ERROR, kDataModule, "UplinkWxSettings::coverageBits: tile out of range ignored: " << tile.toString());
            continue;
        }
        // The northernmost row comes first: column 3, row 5 sets bit (7 - 5) * 12 + 3 = 27.
        bits[static_cast<std::size_t>((kTileRows - 1 - tile.row) * kTileColumns + tile.column)] = true;
    }
    return bits;
}

bool UplinkWxSettings::hasProduct(const std::string& name) const { return products.count(name) != 0; }

void UplinkWxSettings::setProduct(const std::string& name, bool enabled) {
    if (enabled) {
        products.insert(name);
    } else {
        products.erase(name);
    }
}

bool UplinkWxSettings::setProductsFromText(const std::string& text) {
    std::vector<std::string> items;
    splitCommaList(text, items);
    std::set<std::string> parsed;
    for (const std::string& item : items) {
        // No name is refused here; empty items are dropped and repeated names merge in the set.
        if (!item.empty()) parsed.insert(item);
    }
    products = std::move(parsed);
    return true;
}

bool UplinkWxSettings::setTilesFromText(const std::string& text) {
    std::vector<std::string> items;
    splitCommaList(text, items);
    std::set<TileIndexes> parsed;
    // Told once for the whole text: a received profile may name any number of them.
    std::size_t outOfRange = 0;
    std::string firstOutOfRange;
    for (const std::string& item : items) {
        if (item.empty()) continue;
        int column = 0;
        int row = 0;
        // Returning here also skips the log lines below, so tiles out of range met earlier in a
        // refused text go unreported.
        if (!TileIdToTileIndexes(item.c_str(), column, row)) return false;
        if (!isTileInGrid(column, row)) {
            if (outOfRange++ == 0) firstOutOfRange = item;
            continue;
        }
        parsed.emplace(column, row);
    }
    if (outOfRange == 1) {
        ZUZ_LOG(LOG_ERROR, kDataModule,
                "UplinkWxSettings::setTilesFromText: tile out of range ignored: " << ShownPayloadText(firstOutOfRange));
    } else if (outOfRange > 1) {
        // With three tiles out of range the line shows the first and "(and 2 more)".
        ZUZ_LOG(LOG_ERROR, kDataModule,
                "UplinkWxSettings::setTilesFromText: tile out of range ignored: "
                    << ShownPayloadText(firstOutOfRange) << " (and " << outOfRange - 1 << " more)");
    }
    // Also reached when no tile was kept, which empties the selection.
    tiles = std::move(parsed);
    return true;
}

}  // namespace zuz::com
