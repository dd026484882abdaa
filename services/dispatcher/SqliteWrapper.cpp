/*
 * Runs SQL on one SQLite connection and hands back the rows as optional text. Plain SQL goes
 * through sqlite3_exec and its callbacks, while SQL with values is prepared, bound and stepped
 * here. Opening, closing and both forms of Execute hold mStatementMutex throughout, so the handle
 * cannot be closed under a running statement. Callers must look at ok before using rows, because a
 * failure midway can leave some rows behind.
 */
#include "services/dispatcher/SqliteWrapper.h"

#include "framework/logger/Logger.h"

#include <sqlite3.h>

#include <memory>

namespace dispatcher {

namespace {

const zuz::ModuleId kModule = zuz::moduleId("DISP");

}  // namespace

// After an explicit close this call finds no handle and merely logs a warning.
SqliteWrapper::~SqliteWrapper() { close(); }

bool SqliteWrapper::open(const char* fileName) {
    if (fileName == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, kModule, "SqliteWrapper::open: filename is nullptr");
        return false;
    }
    std::lock_guard lock(mStatementMutex);
    if (sqlite3_open(fileName, &mDatabase) == SQLITE_OK) {
        ZUZ_LOG(zuz::LOG_INFO, kModule, "SqliteWrapper: Database " << fileName << " opened succesfully");
        return true;
    }
    ZUZ_LOG(zuz::LOG_ERROR, kModule,
            "SqliteWrapper: Can't open database " << fileName << " (" << sqlite3_errmsg(mDatabase) << ")");
    // sqlite3_open hands out a handle even when it fails; it must be closed.
    sqlite3_close(mDatabase);
    mDatabase = nullptr;
    return false;
}

bool SqliteWrapper::close() {
    std::lock_guard lock(mStatementMutex);
    if (mDatabase == nullptr) {
        ZUZ_LOG(zuz::LOG_WARN, kModule, "SqliteWrapper::close: closing closed DB");
        return true;
    }
    // The v2 form accepts statements that are not yet finalized and puts off freeing the
    // connection until they are.
    sqlite3_close_v2(mDatabase);
    mDatabase = nullptr;
    return true;
}

bool SqliteWrapper::isOpen() const {
    std::lock_guard lock(mStatementMutex);
    return mDatabase != nullptr;
}

// The text may hold several statements, which run in order until one fails; outside a transaction,
// the effects of the earlier ones remain.
SqliteWrapper::Result SqliteWrapper::Execute(const std::string& sql, bool collectRows) {
    std::lock_guard lock(mStatementMutex);
    Result result;
    if (mDatabase == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, kModule, "SqliteWrapper::ExecuteSQL error - database not opened");
        return result;
    }
    // The callback reaches the local result through this pointer, which is valid only during
    // sqlite3_exec and is cleared before the result leaves the function. The lock keeps two calls
    // from sharing it.
    mCollecting = &result.rows;
    char* error = nullptr;
    // Without collectRows, the first row makes abortOnRow stop the run, so a query that yields
    // rows reports failure instead of losing them silently.
    const int status = sqlite3_exec(mDatabase, sql.c_str(), collectRows ? &SqliteWrapper::sqlCallback : &abortOnRow,
                                    this, &error);
    mCollecting = nullptr;
    if (status != SQLITE_OK) {
        ZUZ_LOG(zuz::LOG_ERROR, kModule,
                "SqliteWrapper::ExecuteSQL error - " << (error != nullptr ? error : sqlite3_errstr(status)));
        sqlite3_free(error);
        return result;
    }
    result.ok = true;
    return result;
}

SqliteWrapper::Result SqliteWrapper::Execute(const std::string& sql, const std::vector<Value>& parameters,
                                             bool collectRows) {
    std::lock_guard lock(mStatementMutex);
    Result result;
    if (mDatabase == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, kModule, "SqliteWrapper::ExecuteSQL error - database not opened");
        return result;
    }
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(mDatabase, sql.c_str(), static_cast<int>(sql.size()), &raw, &tail) != SQLITE_OK) {
        ZUZ_LOG(zuz::LOG_ERROR, kModule, "SqliteWrapper::ExecuteSQL error - " << sqlite3_errmsg(mDatabase));
        sqlite3_finalize(raw);
        return result;
    }
    // Finalizes the statement on every return below. Being declared after the lock, it is
    // destroyed first, while the mutex is still held.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
    // Empty or comment-only SQL prepares successfully but gives a null statement. Any text after
    // the first statement is refused, even one space after the semicolon, since it would otherwise
    // be ignored.
    if (statement == nullptr || (tail != nullptr && *tail != '\0') ||
        sqlite3_bind_parameter_count(raw) != static_cast<int>(parameters.size())) {
        ZUZ_LOG(zuz::LOG_ERROR, kModule,
                "SqliteWrapper::ExecuteSQL error - one statement with one value per parameter expected");
        return result;
    }
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        // SQLite numbers parameters from 1, so parameters[0] binds to index 1. The explicit size
        // keeps embedded zero bytes, and SQLITE_TRANSIENT makes SQLite take its own copy. An empty
        // optional becomes NULL, which is not the same as an empty string.
        const int bound = parameters[i] ? sqlite3_bind_text(raw, index, parameters[i]->c_str(),
                                                            static_cast<int>(parameters[i]->size()), SQLITE_TRANSIENT)
                                        : sqlite3_bind_null(raw, index);
        if (bound != SQLITE_OK) {
            ZUZ_LOG(zuz::LOG_ERROR, kModule, "SqliteWrapper::ExecuteSQL error - " << sqlite3_errmsg(mDatabase));
            return result;
        }
    }
    int status = SQLITE_OK;
    while ((status = sqlite3_step(raw)) == SQLITE_ROW) {
        if (!collectRows) {
            ZUZ_LOG(zuz::LOG_ERROR, kModule, "SqliteWrapper::ExecuteSQL error - query aborted");
            return result;
        }
        Row row;
        const int columns = sqlite3_column_count(raw);
        for (int column = 0; column < columns; ++column) {
            // Must come before sqlite3_column_bytes: this call may convert the value to text, and
            // the byte count has to be that of the converted text.
            const unsigned char* text = sqlite3_column_text(raw, column);
            if (text == nullptr) {
                row.emplace_back();
            } else {
                row.emplace_back(std::string(reinterpret_cast<const char*>(text),
                                             static_cast<std::size_t>(sqlite3_column_bytes(raw, column))));
            }
        }
        result.rows.push_back(std::move(row));
    }
    // The loop also ends on errors such as a busy database or a violated constraint; only
    // SQLITE_DONE means that the statement ran to its end.
    if (status != SQLITE_DONE) {
        ZUZ_LOG(zuz::LOG_ERROR, kModule, "SqliteWrapper::ExecuteSQL error - " << sqlite3_errmsg(mDatabase));
        return result;
    }
    result.ok = true;
    return result;
}

// Bridges the C callback to the object that was passed to sqlite3_exec as this. A nonzero return
// makes SQLite abort the query.
int SqliteWrapper::sqlCallback(void* wrapper, int columns, char** values, char** names) {
    if (wrapper == nullptr) {
        ZUZ_LOG(zuz::LOG_WARN, kModule, "sqlCallback called with nullptr");
        return 1;
    }
    return static_cast<SqliteWrapper*>(wrapper)->SqlCallback(columns, values, names);
}

int SqliteWrapper::abortOnRow(void*, int, char**, char**) { return 1; }

int SqliteWrapper::SqlCallback(int columns, char** values, char** names) {
    if (mCollecting == nullptr) {
        return 1;
    }
    // The reference stays valid because no further row is added until this callback has returned.
    Row& row = mCollecting->emplace_back();
    const bool verbose = zuz::Logger::getInstance().isEnabled(zuz::LOG_VER1, kModule);
    for (int column = 0; column < columns; ++column) {
        const char* value = values[column];
        if (verbose) {
            ZUZ_LOG(zuz::LOG_VER1, kModule,
                    "SqliteWrapper::SqlCallback " << names[column] << "=" << (value != nullptr ? value : "NULL"));
        }
        // NULL stays distinct from empty text. The value arrives without a length, so text is cut
        // at its first zero byte, unlike in the form with parameters.
        row.emplace_back(value != nullptr ? Value(std::string(value)) : Value());
    }
    return 0;
}

}  // namespace dispatcher
