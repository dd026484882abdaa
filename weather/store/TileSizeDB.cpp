/*
 * Keeps one size table per product and adds up the sizes of a list of tiles. PrepareTable() has to
 * run for a product before getSizes() can find anything. Both check and quote the name, since it
 * becomes part of the SQL text.
 */
#include "weather/store/TileSizeDB.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "weather/store/WxProductNames.h"

#include <charconv>

namespace Zava {
namespace {

using zuz::modules::WXDS;

bool readInteger(const zuz::SqliteWrapper::Value& value, std::int64_t& out) {
    if (!value) {
        return false;
    }
    const char* begin = value->data();
    const char* end = begin + value->size();
    return std::from_chars(begin, end, out).ec == std::errc();
}

}  // namespace

bool TileSizeDB::PrepareTable(const std::string& productName) {
    if (!isAcceptedProductName(productName)) {
        ZUZ_LOG(zuz::LOG_ERROR, WXDS, "TileSizeDB::PrepareTable refused product name (" << productName << ")");
        return false;
    }
    return ExecuteSQL(std::string("CREATE TABLE IF NOT EXISTS ") + quoteSqlIdentifier(productName) + " (" +
                          "tile         TEXT            NOT NULL PRIMARY KEY," +
                          "full_size    INT             NOT NULL DEFAULT 0," +
                          "compr_size   INT             NOT NULL DEFAULT 0" + ")",
                      false);
}

bool TileSizeDB::getSizes(const std::string& productName, const std::vector<std::string>& tileIds,
                          std::int64_t& fullSize, std::int64_t& compressedSize) {
    // Zeroed first, so a return of false leaves 0 and 0.
    fullSize = 0;
    compressedSize = 0;
    if (tileIds.empty()) {
        return true;
    }
    if (!isAcceptedProductName(productName)) {
        ZUZ_LOG(zuz::LOG_ERROR, WXDS, "TileSizeDB::getSizes refused product name (" << productName << ")");
        return false;
    }
    std::string sql = "SELECT full_size, compr_size FROM " + quoteSqlIdentifier(productName) + " WHERE tile IN (";
    for (std::size_t i = 0; i < tileIds.size(); ++i) {
        // Each id gets its own placeholder, so three ids give "(?,?,?)". An id listed twice still
        // matches its one row and counts once.
        sql += i == 0 ? "?" : ",?";
    }
    sql += ");";
    const Result found = Execute(sql, std::vector<Value>(tileIds.begin(), tileIds.end()), true);
    if (!found.ok || found.rows.empty()) {
        return false;
    }
    // Tiles without a row are simply not in the sum: with sizes 100 and 250 stored for two of
    // three ids the total is 350 and the result true. A row with an unreadable number adds neither
    // size.
    for (const auto& row : found.rows) {
        std::int64_t full = 0;
        std::int64_t compressed = 0;
        if (row.size() < 2 || !readInteger(row[0], full) || !readInteger(row[1], compressed)) {
            continue;
        }
        fullSize += full;
        compressedSize += compressed;
    }
    return true;
}

}  // namespace Zava
