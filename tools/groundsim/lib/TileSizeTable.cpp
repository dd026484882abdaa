/*
 * Measures the sizes by building the weather packages and looking up each tile's entry in them,
 * then keeps the figures in SQLite. sizes() handles one product, measure() runs it for each
 * product through futures, and write() passes the finished tables to store(), which replaces the
 * rows in a single transaction. A caller that gives store() a note of its inputs can get the
 * tables back through read(), which accepts a file only if the note matches and each requested
 * product has rows. Handles and statements are owned by unique_ptr, so early returns release them
 * too.
 */
#include "tools/groundsim/lib/TileSizeTable.h"

#include "weather/records/WxProductCatalogue.h"

#include <sqlite3.h>

#include <algorithm>
#include <future>
#include <memory>
#include <utility>

namespace groundsim {

namespace {

// Together 96 tiles, with ids from "20-0" to "27-11": rows of 20 degrees of latitude from 80
// south, columns of 30 degrees of longitude.
constexpr int kTileRows = 8;
constexpr int kTileColumns = 12;

// sqlite3_close refuses to close while a statement is still open, so statements must be finalized
// before the connection's owner goes out of scope. The helpers below keep theirs local for that
// reason.
struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

/// The client's own table layout, so that its "CREATE TABLE IF NOT EXISTS" finds it as it expects.
std::string createStatement(const std::string& product) {
    // SQLite cannot bind a table name as a parameter, so the product name goes into the text and
    // must be a plain identifier.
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
    // The message is allocated by SQLite and may be null even on failure, hence the fallback. It
    // is copied before being freed, and freeing null does nothing.
    error = message != nullptr ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

// Prepares the insert once and runs it for each row. The tile is the primary key, so a repeated
// tile overwrites its older row, while rows of tiles not in the list stay. Relies on the caller's
// transaction to undo a partial insert.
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
        // A statement that has been stepped must be reset before it takes new bindings; on the
        // first pass this has no effect.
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

/// Where a kept copy notes what its sizes were made from.
constexpr const char* kInputsTable = "groundsim_inputs";

using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Holds null when the SQL does not compile, for example because a table is missing, so callers
// test the result before stepping.
Statement prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr);
    return Statement(raw);
}

// For statements with one text parameter that return no rows: a row would count as failure, since
// only SQLITE_DONE is accepted.
bool bindAndStep(sqlite3* db, const std::string& sql, const std::string& text, std::string& error) {
    const Statement statement = prepare(db, sql);
    if (!statement || sqlite3_bind_text(statement.get(), 1, text.c_str(), -1, SQLITE_TRANSIENT) != SQLITE_OK ||
        sqlite3_step(statement.get()) != SQLITE_DONE) {
        error = sqlite3_errmsg(db);
        return false;
    }
    return true;
}

// Empty when the file has no note, which read() must tell apart from a real match.
std::string notedInputs(sqlite3* db) {
    const Statement statement = prepare(db, std::string("SELECT inputs FROM ") + kInputsTable);
    if (!statement || sqlite3_step(statement.get()) != SQLITE_ROW) {
        return std::string();
    }
    const unsigned char* text = sqlite3_column_text(statement.get(), 0);
    // The text belongs to the statement, so it is copied into the result before the statement is
    // finalized.
    return text != nullptr ? reinterpret_cast<const char*>(text) : std::string();
}

/// The product's rows; none when the table is missing. The name is one of the catalogue's, never outside text.
std::vector<TileSize> readRows(sqlite3* db, const std::string& product) {
    std::vector<TileSize> rows;
    const Statement statement = prepare(db, "SELECT tile, full_size, compr_size FROM " + product);
    while (statement && sqlite3_step(statement.get()) == SQLITE_ROW) {
        const unsigned char* tile = sqlite3_column_text(statement.get(), 0);
        rows.push_back(TileSize{tile != nullptr ? reinterpret_cast<const char*>(tile) : std::string(),
                                sqlite3_column_int64(statement.get(), 1), sqlite3_column_int64(statement.get(), 2)});
    }
    return rows;
}

}  // namespace

std::vector<std::string> TileSizeTable::productNames() {
    std::vector<std::string> names;
    for (const WxProductCatalogue::Row& row : WxProductCatalogue::rows()) {
        // Searching the list itself, rather than using a set, keeps the catalogue's order, which
        // becomes the order of the tables.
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
    // The nested lookups create the frame inside the request, so filling this reference fills the
    // request. Row 3, column 11 becomes tile "23-11".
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
        // The package is searched by the generator's own file naming; a tile without an entry of
        // that name gets no row.
        const std::string name = WeatherPackageGenerator::fileName(product, tileId, moment);
        const auto found = std::find_if(entries.begin(), entries.end(),
                                        [&name](const PackedEntry& packed) { return packed.name == name; });
        if (found != entries.end()) {
            out.push_back(TileSize{tileId, found->size, found->packedSize});
        }
    }
    return out;
}

std::optional<TileSizeTables> TileSizeTable::measure(std::int64_t moment, Pace pace,
                                                     const std::function<bool()>& stopped) const {
    // The generator keeps no state while it makes a package, so the products may go side by side.
    const auto launch = pace == Pace::AllCores ? std::launch::async : std::launch::deferred;
    std::vector<std::future<std::vector<TileSize>>> measured;
    for (const std::string& product : mProducts) {
        // Deferred tasks run one by one inside get() below, on the calling thread. Async tasks may
        // call `stopped` from several threads at once, so it must stand that. It is asked once
        // before each product; a product already being measured is finished.
        measured.push_back(std::async(launch, [this, &product, moment, &stopped] {
            return stopped() ? std::vector<TileSize>() : sizes(product, moment);
        }));
    }
    TileSizeTables tables;
    for (std::size_t i = 0; i < mProducts.size(); ++i) {
        tables.emplace_back(mProducts[i], measured[i].get());
    }
    // Products skipped after a stop have empty rows, so the whole result is dropped rather than
    // passed on as measured.
    if (stopped()) {
        return std::nullopt;
    }
    return tables;
}

bool TileSizeTable::write(const std::string& path, std::int64_t moment, std::string& error,
                          const std::function<bool()>& stopped) const {
    // Measured before the file is locked, so that a client reading it meanwhile is not held up.
    const std::optional<TileSizeTables> tables = measure(moment, Pace::AllCores, stopped);
    if (!tables) {
        error = "stopped";
        return false;
    }
    return store(path, *tables, error);
}

bool TileSizeTable::store(const std::string& path, const TileSizeTables& tables, std::string& error,
                          const std::string& inputs) {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open(path.c_str(), &raw);
    // SQLite usually hands out a handle even when opening fails, so it is owned before the check
    // and closed either way.
    const std::unique_ptr<sqlite3, DatabaseCloser> db(raw);
    if (opened != SQLITE_OK) {
        error = raw != nullptr ? sqlite3_errmsg(raw) : "out of memory";
        return false;
    }
    // The client may open the file at the same time: it waits for the write instead of failing.
    sqlite3_busy_timeout(raw, 5000);
    // Takes the write lock at once, so waiting for another connection happens here and not halfway
    // through the rows.
    if (!execute(raw, "BEGIN IMMEDIATE", error)) {
        return false;
    }
    bool written = true;
    for (const auto& [product, rows] : tables) {
        // After the first failure the remaining products are skipped, which keeps the first error
        // text.
        written = written && execute(raw, createStatement(product), error) && insertRows(raw, product, rows, error);
    }
    // The note is written in the same transaction as the rows, so the two are committed together.
    // Deleting first leaves a single row, the one notedInputs() reads.
    if (written && !inputs.empty()) {
        written = execute(raw, std::string("CREATE TABLE IF NOT EXISTS ") + kInputsTable + " (inputs TEXT NOT NULL)",
                          error) &&
                  execute(raw, std::string("DELETE FROM ") + kInputsTable, error) &&
                  bindAndStep(raw, std::string("INSERT INTO ") + kInputsTable + " (inputs) VALUES (?)", inputs, error);
    }
    if (!written) {
        // The rollback gets its own string so that the reason for the failure survives in `error`.
        std::string ignored;
        execute(raw, "ROLLBACK", ignored);
        return false;
    }
    return execute(raw, "COMMIT", error);
}

std::optional<TileSizeTables> TileSizeTable::read(const std::string& path, const std::string& inputs,
                                                  const std::vector<std::string>& products) {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    const std::unique_ptr<sqlite3, DatabaseCloser> db(raw);
    // Empty inputs are refused before comparing, because a file without a note also yields an
    // empty string and would match. Opening read-only makes a missing file fail here instead of
    // being created.
    if (opened != SQLITE_OK || inputs.empty() || notedInputs(raw) != inputs) {
        return std::nullopt;
    }
    TileSizeTables tables;
    for (const std::string& product : products) {
        std::vector<TileSize> rows = readRows(raw, product);
        // A missing table and an empty one look the same here; either rejects the whole file, so
        // callers never get a partial set.
        if (rows.empty()) {
            return std::nullopt;
        }
        tables.emplace_back(product, std::move(rows));
    }
    return tables;
}

}  // namespace groundsim
