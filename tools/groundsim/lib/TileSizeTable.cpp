#include "tools/groundsim/lib/TileSizeTable.h"

#include "weather/records/WxProductCatalogue.h"

#include <sqlite3.h>

#include <algorithm>
#include <future>
#include <memory>

namespace groundsim {

namespace {

constexpr int kTileRows = 8;
constexpr int kTileColumns = 12;

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

/// The client's own table layout, so that its "CREATE TABLE IF NOT EXISTS" finds it as it expects.
std::string createStatement(const std::string& product) {
    std::string sql = "CREATE TABLE IF NOT EXISTS ";
    sql.append(product)
        .append(" (tile         TEXT            NOT NULL PRIMARY KEY,")
        .append("full_size    INT             NOT NULL DEFAULT 0,")
        .append("compr_size   INT             NOT NULL DEFAULT 0)");
    return sql;
}

bool execute(sqlite3* db, const std::string& sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) {
        return true;
    }
    error = message != nullptr ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

bool insertRows(sqlite3* db, const std::string& product, const std::vector<TileSize>& rows, std::string& error) {
    std::string sql = "INSERT OR REPLACE INTO ";
    sql.append(product).append(" (tile, full_size, compr_size) VALUES (?, ?, ?)");
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return false;
    }
    const std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement(raw);
    for (const TileSize& row : rows) {
        sqlite3_reset(raw);
        sqlite3_bind_text(raw, 1, row.tileId.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(raw, 2, row.fullSize);
        sqlite3_bind_int64(raw, 3, row.packedSize);
        if (sqlite3_step(raw) != SQLITE_DONE) {
            error = sqlite3_errmsg(db);
            return false;
        }
    }
    return true;
}

}  // namespace

std::vector<std::string> TileSizeTable::productNames() {
    std::vector<std::string> names;
    for (const WxProductCatalogue::Row& row : WxProductCatalogue::rows()) {
        if (!row.downloadName.empty() &&
            std::find(names.begin(), names.end(), row.downloadName) == names.end()) {
            names.push_back(row.downloadName);
        }
    }
    return names;
}

std::vector<TileSize> TileSizeTable::sizes(const std::string& product, std::int64_t moment) const {
    // One package holding every tile of one frame, as a request for the whole coverage is answered.
    WxDescriptor request;
    WxFrame& frame = request[product][WxTimeRange(moment)][WxTimeRange(moment)];
    for (int row = 0; row < kTileRows; ++row) {
        for (int column = 0; column < kTileColumns; ++column) {
            frame.tiles["2" + std::to_string(row) + "-" + std::to_string(column)] = WxTileEntry();
        }
    }
    std::vector<PackedEntry> entries;
    readPackedEntries(mGenerator.makePackage(request), entries);
    std::vector<TileSize> out;
    for (const auto& [tileId, entry] : frame.tiles) {
        const std::string name = WeatherPackageGenerator::fileName(product, tileId, moment);
        const auto found = std::find_if(entries.begin(), entries.end(),
                                        [&name](const PackedEntry& packed) { return packed.name == name; });
        if (found != entries.end()) {
            out.push_back(TileSize{tileId, found->size, found->packedSize});
        }
    }
    return out;
}

bool TileSizeTable::write(const std::string& path, std::int64_t moment, std::string& error,
                          const std::function<bool()>& stopped) const {
    // Measured before the file is locked, so that a client reading it meanwhile is not held up.
    // The products side by side: the generator keeps no state while it makes a package.
    std::vector<std::future<std::vector<TileSize>>> measured;
    for (const std::string& product : mProducts) {
        measured.push_back(std::async(std::launch::async, [this, &product, moment, &stopped] {
            return stopped() ? std::vector<TileSize>() : sizes(product, moment);
        }));
    }
    std::vector<std::pair<std::string, std::vector<TileSize>>> tables;
    for (std::size_t i = 0; i < mProducts.size(); ++i) {
        tables.emplace_back(mProducts[i], measured[i].get());
    }
    if (stopped()) {
        error = "stopped";
        return false;
    }
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open(path.c_str(), &raw);
    const std::unique_ptr<sqlite3, DatabaseCloser> db(raw);
    if (opened != SQLITE_OK) {
        error = raw != nullptr ? sqlite3_errmsg(raw) : "out of memory";
        return false;
    }
    // The client may open the file at the same time: it waits for the write instead of failing.
    sqlite3_busy_timeout(raw, 5000);
    if (!execute(raw, "BEGIN IMMEDIATE", error)) {
        return false;
    }
    for (const auto& [product, rows] : tables) {
        if (!execute(raw, createStatement(product), error) || !insertRows(raw, product, rows, error)) {
            std::string ignored;
            execute(raw, "ROLLBACK", ignored);
            return false;
        }
    }
    return execute(raw, "COMMIT", error);
}

}  // namespace groundsim
