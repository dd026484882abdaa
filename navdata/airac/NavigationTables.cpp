/*
 * Opens the database read-only and asks its schema for each table in the list, reusing one
 * prepared statement. The first failure ends the check with its reason, whereas missing tables are
 * gathered so that one message names them all.
 */
#include "navdata/airac/NavigationTables.h"

#include <sqlite3.h>

#include <array>
#include <memory>

namespace nav {

namespace {

// The tables of the ground service's data that the lookups read; the program's own tables are
// made again at every open.
constexpr std::array<const char*, 5> kLookupTables = {"lido_atr_airports", "lido_atr_enroute_waypoints",
                                                      "lido_atr_navaids", "lido_atr_enroute_airway_leg",
                                                      "lido_atr_cruising_table"};

}  // namespace

std::optional<std::string> findMissingNavigationTables(const std::string& path) {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // Takes the handle before the result is checked, as SQLite can hand one out even when opening
    // fails. The statement is declared later and so finalized first; sqlite3_close refuses a
    // connection that still has statements.
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    if (opened != SQLITE_OK) {
        return "cannot be read: " + std::string(sqlite3_errstr(opened));
    }
    sqlite3_stmt* rawStatement = nullptr;
    const int prepared = sqlite3_prepare_v2(
        db.get(), "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?1;", -1, &rawStatement, nullptr);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(rawStatement, sqlite3_finalize);
    // Opening need not read the file, so one that is not a database may fail only here.
    if (prepared != SQLITE_OK) {
        return "cannot be read: " + std::string(sqlite3_errmsg(db.get()));
    }
    std::string missing;
    for (const char* table : kLookupTables) {
        // A statement that has been stepped must be reset before it takes a new binding.
        sqlite3_reset(statement.get());
        sqlite3_bind_text(statement.get(), 1, table, -1, SQLITE_STATIC);
        // count(*) yields a row even for no match, so anything else is a read failure, not a
        // missing table.
        if (sqlite3_step(statement.get()) != SQLITE_ROW) {
            return "cannot be read: " + std::string(sqlite3_errmsg(db.get()));
        }
        if (sqlite3_column_int(statement.get(), 0) == 0) {
            missing += (missing.empty() ? "" : ", ") + std::string(table);
        }
    }
    if (missing.empty()) {
        return std::nullopt;
    }
    return "lacks the tables " + missing;
}

}  // namespace nav
