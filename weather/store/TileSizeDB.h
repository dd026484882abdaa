#pragma once

#include "framework/sqlite/SqliteWrapper.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zava {

/// "tilesize.sqlite3": full and compressed size of each tile of each product.
class TileSizeDB : public zuz::SqliteWrapper {
public:
    TileSizeDB() : SqliteWrapper(zuz::moduleId("WXDS")) {}

    /// Creates the product's table when missing; a name that is not a product name is refused.
    bool PrepareTable(const std::string& productName);

    /// Adds up the sizes of the tiles. An empty list is true with 0, 0; a missing table or
    /// no row at all is false.
    bool getSizes(const std::string& productName, const std::vector<std::string>& tileIds, std::int64_t& fullSize,
                  std::int64_t& compressedSize);
};

}  // namespace Zava
