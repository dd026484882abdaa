#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace zuz::com {

/// A coverage tile by column and row, ordered row by row from the south.
struct TileIndexes {
    TileIndexes() = default;
    TileIndexes(int c, int r) : column(c), row(r) {}
    /// Parses a tile id; starts at column 0, row 0.
    explicit TileIndexes(const std::string& tileId);

    bool operator==(const TileIndexes& other) const = default;
    bool operator<(const TileIndexes& other) const;
    /// The tile id, without a range check.
    std::string toString() const;

    std::int32_t column = 0;
    std::int32_t row = 0;
};

/// The weather selection of a dispatcher profile or of an uplink.
class UplinkWxSettings {
public:
    bool operator==(const UplinkWxSettings& other) const;

    std::string productsText() const;
    std::string tilesText() const;
    /// 96 bits; tile (column, row) is bit (7 - row) * 12 + column.
    std::vector<bool> coverageBits() const;
    bool hasProduct(const std::string& name) const;
    void setProduct(const std::string& name, bool enabled);
    bool setProductsFromText(const std::string& text);
    /// False, with the tiles unchanged, at the first item that is not a tile id.
    /// Tiles outside the grid are logged and left out.
    bool setTilesFromText(const std::string& text);

    std::set<TileIndexes> tiles;
    std::set<std::string> products;
    std::int32_t forecastsMinutes = 0;
    std::int32_t observationsMinutes = 0;
};

}  // namespace zuz::com
