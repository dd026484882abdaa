/*
 * Runs SQL on one SQLite connection and turns each failure into a log line and a result that is
 * not ok. Fixed text goes through sqlite3_exec, whose callback gathers rows through mCollecting;
 * text with parameters is prepared, bound and stepped in runBound. Both paths end in remember,
 * which leaves a copy of the rows for rows(). The public methods take mStatementMutex, which is
 * not recursive, so the private helpers expect it held and must not call back into a public
 * method.
 */
#include "framework/sqlite/SqliteWrapper.h"

#include "framework/logger/Logger.h"
#include "framework/sqlite/UnreadableDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace zuz {

SqliteWrapper::~SqliteWrapper() {
    const std::lock_guard lock(mStatementMutex);
    closeConnection();
}

bool SqliteWrapper::open(const char* fileName) {
    // Refused before anything is closed, so a connection already open survives a null name.
    if (fileName == nullptr) {
        ZUZ_LOG(LOG_ERROR, mModule, "SqliteWrapper::open: filename is nullptr");
        return false;
    }
    const std::lock_guard lock(mStatementMutex);
    closeConnection();
    sqlite3* database = nullptr;
    const int status = sqlite3_open_v2(fileName, &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (status != SQLITE_OK) {
        // Copied into a string because the text belongs to the handle closed below; without a
        // handle only the status code can be put into words.
        const std::string message = database != nullptr ? sqlite3_errmsg(database) : sqlite3_errstr(status);
        ZUZ_LOG(LOG_ERROR, mModule, "SqliteWrapper: Can't open database " << fileName << " (" << message << ")");
        // SQLite hands out a handle even when opening fails; it must be closed.
        sqlite3_close(database);
        return false;
    }
    mDatabase = database;
    // Without a busy handler a write that meets another connection's read fails
    // at once, and the change is lost.
    applyBusyTimeout();
    ZUZ_LOG(LOG_INFO, mModule, "SqliteWrapper: Database " << fileName << " opened succesfully");
    return true;
}

// The lock is left to open, since holding it here across that call would deadlock. setAsideAs can
// be filled while opened is false, when the rename worked but the new file could not be opened.
SqliteWrapper::StoredOpen SqliteWrapper::openStored(const std::string& fileName) {
    StoredOpen result;
    // A connection still open here reads on from the renamed file until open replaces it, so
    // statements of other threads never meet a closed wrapper.
    result.setAsideAs = setAsideUnreadableDatabase(fileName, mModule).value_or(std::string());
    result.opened = open(fileName.c_str());
    return result;
}

bool SqliteWrapper::close() {
    const std::lock_guard lock(mStatementMutex);
    if (mDatabase == nullptr) {
        ZUZ_LOG(LOG_WARN, mModule, "SqliteWrapper::close: closing closed DB");
        return true;
    }
    closeConnection();
    return true;
}

bool SqliteWrapper::isOpen() const {
    const std::lock_guard lock(mStatementMutex);
    return mDatabase != nullptr;
}

void SqliteWrapper::setBusyTimeout(std::chrono::milliseconds timeout) {
    const std::lock_guard lock(mStatementMutex);
    // Kept even while closed, so that the next open applies it.
    mBusyTimeout = timeout;
    applyBusyTimeout();
}

void SqliteWrapper::applyBusyTimeout() {
    if (mDatabase == nullptr) {
        return;
    }
    // SQLite takes an int, and the count can be wider: 3000000000 becomes 2147483647, and -5
    // becomes 0, which means no waiting at all.
    const auto milliseconds =
        std::clamp<std::chrono::milliseconds::rep>(mBusyTimeout.count(), 0, std::numeric_limits<int>::max());
    sqlite3_busy_timeout(mDatabase, static_cast<int>(milliseconds));
}

SqliteWrapper::Rows SqliteWrapper::rows() const {
    const std::lock_guard lock(mStatementMutex);
    return mLastRows;
}

SqliteWrapper::Result SqliteWrapper::Execute(const std::string& sql, bool collectRows) {
    const std::lock_guard lock(mStatementMutex);
    Result result;
    if (mDatabase == nullptr) {
        ZUZ_LOG(LOG_ERROR, mModule, "SqliteWrapper::ExecuteSQL error - database not opened");
        // An empty result is remembered too, so rows() does not go on showing an earlier
        // statement's rows.
        return remember(std::move(result));
    }
    mCollecting = &result.rows;
    char* error = nullptr;
    // sqlite3_exec stops at the first statement that fails; those before it stay in effect unless
    // a transaction around them is rolled back.
    const int status = sqlite3_exec(mDatabase, sql.c_str(), collectRows ? &collectRow : &abortOnRow, this, &error);
    mCollecting = nullptr;
    if (status != SQLITE_OK) {
        ZUZ_LOG(LOG_ERROR, mModule,
                "SqliteWrapper::ExecuteSQL error - " << (error != nullptr ? error : sqlite3_errstr(status)));
        sqlite3_free(error);
        return remember(std::move(result));
    }
    result.ok = true;
    return remember(std::move(result));
}

SqliteWrapper::Result SqliteWrapper::Execute(const std::string& sql, const std::vector<Value>& parameters,
                                             bool collectRows) {
    const std::lock_guard lock(mStatementMutex);
    return remember(runBound(sql, parameters, collectRows));
}

SqliteWrapper::Result SqliteWrapper::runBound(const std::string& sql, const std::vector<Value>& parameters,
                                              bool collectRows) {
    Result result;
    if (mDatabase == nullptr) {
        ZUZ_LOG(LOG_ERROR, mModule, "SqliteWrapper::ExecuteSQL error - database not opened");
        return result;
    }
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(mDatabase, sql.c_str(), static_cast<int>(sql.size()), &raw, &tail) != SQLITE_OK) {
        ZUZ_LOG(LOG_ERROR, mModule, "SqliteWrapper::ExecuteSQL error - " << sqlite3_errmsg(mDatabase));
        sqlite3_finalize(raw);
        return result;
    }
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
    // An empty or comment-only text gives no statement. The tail is what follows the first
    // statement: nothing after "SELECT 1;", but even one blank after that semicolon is refused.
    // Too few values would otherwise leave parameters NULL without an error.
    if (statement == nullptr || (tail != nullptr && *tail != '\0') ||
        sqlite3_bind_parameter_count(raw) != static_cast<int>(parameters.size())) {
        ZUZ_LOG(LOG_ERROR, mModule,
                "SqliteWrapper::ExecuteSQL error - one statement with one value per parameter expected");
        return result;
    }
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        const int bound = parameters[i] ? sqlite3_bind_text(raw, index, parameters[i]->c_str(),
                                                            static_cast<int>(parameters[i]->size()), SQLITE_TRANSIENT)
                                        : sqlite3_bind_null(raw, index);
        if (bound != SQLITE_OK) {
            ZUZ_LOG(LOG_ERROR, mModule, "SqliteWrapper::ExecuteSQL error - " << sqlite3_errmsg(mDatabase));
            return result;
        }
    }
    int status = SQLITE_OK;
    while ((status = sqlite3_step(raw)) == SQLITE_ROW) {
        if (!collectRows) {
            ZUZ_LOG(LOG_ERROR, mModule, "SqliteWrapper::ExecuteSQL error - query aborted");
            return result;
        }
        Row& row = result.rows.emplace_back();
        const int columns = sqlite3_column_count(raw);
        for (int column = 0; column < columns; ++column) {
            // The text is asked for before its length: the call may convert the value, and
            // sqlite3_column_bytes then gives the size of the converted text. The pointer holds
            // only until the next step, hence the copy.
            const unsigned char* text = sqlite3_column_text(raw, column);
            if (text == nullptr) {
                row.emplace_back();
            } else {
                row.emplace_back(std::string(reinterpret_cast<const char*>(text),
                                             static_cast<std::size_t>(sqlite3_column_bytes(raw, column))));
            }
        }
    }
    if (status != SQLITE_DONE) {
        ZUZ_LOG(LOG_ERROR, mModule, "SqliteWrapper::ExecuteSQL error - " << sqlite3_errmsg(mDatabase));
        return result;
    }
    result.ok = true;
    return result;
}

SqliteWrapper::Result SqliteWrapper::remember(Result result) {
    mLastRows = result.rows;
    return result;
}

void SqliteWrapper::closeConnection() {
    if (mDatabase != nullptr) {
        sqlite3_close_v2(mDatabase);
        mDatabase = nullptr;
    }
}

// Runs inside sqlite3_exec on the thread that holds the lock, so mCollecting points at that call's
// own rows. Values arrive as C strings, so text with a zero byte is cut there, which runBound
// avoids by using the byte count.
int SqliteWrapper::collectRow(void* wrapper, int columns, char** values, char** names) {
    auto* self = static_cast<SqliteWrapper*>(wrapper);
    if (self->mCollecting == nullptr) {
        return 1;
    }
    Row& row = self->mCollecting->emplace_back();
    for (int column = 0; column < columns; ++column) {
        const char* value = values[column];
        ZUZ_LOG(LOG_VER1, self->mModule,
                "SqliteWrapper::SqlCallback " << names[column] << "=" << (value != nullptr ? value : "NULL"));
        row.emplace_back(value != nullptr ? Value(std::string(value)) : Value());
    }
    return 0;
}

// A nonzero return makes sqlite3_exec give up with SQLITE_ABORT: "SELECT 1" without collection
// fails, while a statement that yields no rows does not get here.
int SqliteWrapper::abortOnRow(void*, int, char**, char**) { return 1; }

}  // namespace zuz
