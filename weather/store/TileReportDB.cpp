/*
 * Creates the report table of a product, where a tile may have several rows because its column is
 * no key.
 */
#include "weather/store/TileReportDB.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "weather/store/WxProductNames.h"

namespace Zava {
namespace {
using zuz::modules::WXDS;
}

bool TileReportDB::PrepareTable(const std::string& productName) {
    ZUZ_LOG(zuz::LOG_VER1, WXDS, "TileReportDB::PrepareTable (" << productName << ")");
    if (!isAcceptedProductName(productName)) {
        ZUZ_LOG(zuz::LOG_ERROR, WXDS, "TileReportDB::PrepareTable refused product name (" << productName << ")");
        return false;
    }
    // A table name cannot be a bound parameter, so it is checked above and quoted here before it
    // joins the text. An existing table is left as it is, with its rows.
    return ExecuteSQL(std::string("CREATE TABLE IF NOT EXISTS ") + quoteSqlIdentifier(productName) + " (" +
                          "tile         TEXT            NOT NULL," + "full_size    INT             NOT NULL DEFAULT 0," +
                          "compr_size   INT             NOT NULL DEFAULT 0," +
                          "timestamp    TIMESTAMP       NOT NULL DEFAULT CURRENT_TIMESTAMP" + ")",
                      false);
}

}  // namespace Zava
