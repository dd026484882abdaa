#include "navdata/airac/DownloadedDatabaseCheck.h"

#include "navdata/airac/AiracDataManagerError.h"
#include "navdata/airac/IDatabaseUtility.h"

#include <sqlite3.h>

#include <memory>

namespace nav {

namespace {

/// SQLite's own structure check, on a read-only connection that cannot create or change files.
void checkIntegrity(const std::string& path) {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    if (opened != SQLITE_OK) {
        throw DatabaseFileKeeperError("Downloaded database cannot be opened: " + std::string(sqlite3_errstr(opened)));
    }
    sqlite3_stmt* rawStatement = nullptr;
    const int prepared = sqlite3_prepare_v2(db.get(), "PRAGMA quick_check;", -1, &rawStatement, nullptr);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(rawStatement, sqlite3_finalize);
    if (prepared != SQLITE_OK) {
        throw DatabaseFileKeeperError("Downloaded database is not readable: " + std::string(sqlite3_errmsg(db.get())));
    }
    const int stepped = sqlite3_step(statement.get());
    const auto* first = stepped == SQLITE_ROW ? sqlite3_column_text(statement.get(), 0) : nullptr;
    const std::string verdict = first == nullptr ? std::string() : reinterpret_cast<const char*>(first);
    if (verdict != "ok") {
        throw DatabaseFileKeeperError("Downloaded database is damaged: " +
                                      (verdict.empty() ? std::string(sqlite3_errmsg(db.get())) : verdict));
    }
}

}  // namespace

void checkDownloadedDatabase(const std::string& path, IDatabaseUtility& utility, const std::string& expectedType) {
    checkIntegrity(path);
    utility.getValidity(path);
    const std::string type = utility.getDatabaseType(path);
    if ((expectedType == "at" || expectedType == "ba") && type != expectedType) {
        throw DatabaseFileKeeperError("Downloaded database holds data type \"" + type + "\", \"" + expectedType +
                                      "\" was asked for");
    }
}

}  // namespace nav
