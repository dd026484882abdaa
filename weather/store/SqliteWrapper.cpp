/*
 * Runs SQL on a single SQLite connection and keeps the rows of the last statement in mRows.
 * ExecuteSQL() passes fixed text to sqlite3_exec() and gathers rows through SqlCallback(), while
 * query() prepares a statement, binds values and steps through it. Both clear mRows first, so
 * rows() copies out what the newest of them left. The public methods take mMutex, which is not
 * recursive, so none of them may call another while it holds the lock.
 */
#include "weather/store/SqliteWrapper.h"

#include "framework/logger/Logger.h"

#include <memory>
#include <sqlite3.h>

namespace Zava {
namespace {

const zuz::ModuleId kWxds = zuz::moduleId("WXDS");

// Lets the unique_ptr in query() finalize the statement on each way out; sqlite3_close() refuses
// to close a connection that still has an open statement.
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

}  // namespace

SqliteWrapper::~SqliteWrapper() { close(); }

bool SqliteWrapper::open(const char* path) {
    if (path == nullptr) {
        return false;
    }
    const std::lock_guard lock(mMutex);
    if (mDb != nullptr) {
        sqlite3_close(mDb);
        mDb = nullptr;
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails: it holds the message, so it
        // is read before the close. With no handle the text comes from the code alone, and
        // sqlite3_close(nullptr) does nothing.
        const std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        ZUZ_LOG(zuz::LOG_ERROR, kWxds, "SqliteWrapper: Can't open database " << path << " (" << message << ")");
        sqlite3_close(db);
        return false;
    }
    mDb = db;
    ZUZ_LOG(zuz::LOG_INFO, kWxds, "SqliteWrapper: Database " << path << " opened succesfully");
    return true;
}

bool SqliteWrapper::isOpen() const {
    const std::lock_guard lock(mMutex);
    return mDb != nullptr;
}

void SqliteWrapper::close() {
    const std::lock_guard lock(mMutex);
    if (mDb != nullptr) {
        sqlite3_close(mDb);
        mDb = nullptr;
    }
    mRows.clear();
}

bool SqliteWrapper::ExecuteSQL(const std::string& sql, bool collect) {
    const std::lock_guard lock(mMutex);
    mRows.clear();
    if (mDb == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, kWxds, "SqliteWrapper::ExecuteSQL error - database not opened");
        return false;
    }
    char* error = nullptr;
    const int rc = sqlite3_exec(mDb, sql.c_str(), &SqliteWrapper::SqlCallback, collect ? this : nullptr, &error);
    if (rc != SQLITE_OK) {
        ZUZ_LOG(zuz::LOG_ERROR, kWxds,
                "SqliteWrapper::ExecuteSQL error - " << (error != nullptr ? error : sqlite3_errstr(rc)));
        sqlite3_free(error);
        return false;
    }
    return true;
}

bool SqliteWrapper::query(const std::string& sql, const std::vector<std::string>& parameters, Rows& result) {
    const std::lock_guard lock(mMutex);
    mRows.clear();
    result.clear();
    if (mDb == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, kWxds, "SqliteWrapper::ExecuteSQL error - database not opened");
        return false;
    }
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(mDb, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) {
        ZUZ_LOG(zuz::LOG_ERROR, kWxds, "SqliteWrapper::ExecuteSQL error - " << sqlite3_errmsg(mDb));
        sqlite3_finalize(raw);
        return false;
    }
    const std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement(raw);
    // SQLite counts parameters from 1, so parameters[0] fills the first placeholder.
    // SQLITE_TRANSIENT makes SQLite take its own copy of the text.
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (sqlite3_bind_text(raw, static_cast<int>(i + 1), parameters[i].c_str(),
                              static_cast<int>(parameters[i].size()), SQLITE_TRANSIENT) != SQLITE_OK) {
            ZUZ_LOG(zuz::LOG_ERROR, kWxds, "SqliteWrapper::ExecuteSQL error - " << sqlite3_errmsg(mDb));
            return false;
        }
    }
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        Row row;
        const int columns = sqlite3_column_count(raw);
        for (int c = 0; c < columns; ++c) {
            // The text is fetched before its length, as sqlite3_column_text() may convert the
            // value: the integer 42 becomes "42" with 2 bytes. SQL NULL gives an empty Value,
            // distinct from an empty string.
            const auto* text = sqlite3_column_text(raw, c);
            if (text == nullptr) {
                row.emplace_back();
            } else {
                row.emplace_back(std::string(reinterpret_cast<const char*>(text),
                                             static_cast<std::size_t>(sqlite3_column_bytes(raw, c))));
            }
        }
        mRows.push_back(std::move(row));
    }
    // Only SQLITE_DONE means that the result is complete, so rows read before an error are dropped
    // and result stays empty.
    if (rc != SQLITE_DONE) {
        ZUZ_LOG(zuz::LOG_ERROR, kWxds, "SqliteWrapper::ExecuteSQL error - " << sqlite3_errmsg(mDb));
        mRows.clear();
        return false;
    }
    result = mRows;
    return true;
}

SqliteWrapper::Rows SqliteWrapper::rows() const {
    const std::lock_guard lock(mMutex);
    return mRows;
}

// Runs inside sqlite3_exec() while ExecuteSQL() holds mMutex, so it adds to mRows without locking.
// A return other than 0 makes sqlite3_exec() stop with SQLITE_ABORT.
int SqliteWrapper::SqlCallback(void* self, int columns, char** values, char** names) {
    if (self == nullptr) {
        return 1;  // not collecting: a result row ends the statement
    }
    auto* wrapper = static_cast<SqliteWrapper*>(self);
    Row row;
    for (int c = 0; c < columns; ++c) {
        ZUZ_LOG(zuz::LOG_VER1, kWxds,
                "SqliteWrapper::SqlCallback " << names[c] << "=" << (values[c] != nullptr ? values[c] : "NULL"));
        if (values[c] == nullptr) {
            row.emplace_back();
        } else {
            row.emplace_back(std::string(values[c]));
        }
    }
    wrapper->mRows.push_back(std::move(row));
    return 0;
}

}  // namespace Zava
