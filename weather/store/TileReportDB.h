#pragma once

#include "framework/sqlite/SqliteWrapper.h"

#include <string>

namespace Zava {

/// "tilereport.sqlite3": one report table per product.
class TileReportDB : public zuz::SqliteWrapper {
public:
    TileReportDB() : SqliteWrapper(zuz::moduleId("WXDS")) {}

    /// Creates the product's table when missing; a name that is not a product name is refused.
    bool PrepareTable(const std::string& productName);
};

}  // namespace Zava
