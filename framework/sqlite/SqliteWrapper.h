#pragma once

#include "framework/logger/ILoggerService.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace zuz {

/// One SQLite connection whose statements never overlap. Values from outside go in
/// as bound parameters only; rows come back by value, as text (an empty optional
/// for SQL NULL). Failures are logged under the owner's module tag and reported by
/// the result; nothing throws. A statement that meets another connection's lock
/// waits for it up to the busy timeout before it fails.
class SqliteWrapper {
public:
    using Value = std::optional<std::string>;
    using Row = std::vector<Value>;
    using Rows = std::vector<Row>;

    struct Result {
        /// The whole text ran.
        bool ok = false;
        /// With collection on: the rows that arrived, also those before a failure.
        Rows rows;
    };

    /// Long enough for another connection's transaction to end, short enough
    /// that a stuck one is reported rather than waited for without end.
    static constexpr std::chrono::milliseconds kDefaultBusyTimeout{5000};

    explicit SqliteWrapper(ModuleId module = MODULE_MAIN) : mModule(module) {}
    virtual ~SqliteWrapper();
    SqliteWrapper(const SqliteWrapper&) = delete;
    SqliteWrapper& operator=(const SqliteWrapper&) = delete;

    struct StoredOpen {
        bool opened = false;
        /// The name the unreadable file kept at the path was given; empty when there was none.
        std::string setAsideAs;
    };

    /// Opens (and creates when missing) the file in place of any connection open
    /// before; false, closed, when it cannot.
    bool open(const char* fileName);
    /// As open, for a database kept between runs: a file SQLite cannot read as a
    /// database is set aside first (setAsideUnreadableDatabase), so that a new
    /// empty one takes its place instead of failing every statement.
    StoredOpen openStored(const std::string& fileName);
    /// Always true; closing a closed connection is worth a warning.
    bool close();
    bool isOpen() const;
    /// How long a statement waits for another connection's lock, for the open
    /// connection and those opened later.
    void setBusyTimeout(std::chrono::milliseconds timeout);

    /// Runs fixed statement text, one or more statements, never text built from
    /// outside input. Without collection a statement that yields a row is aborted
    /// and fails.
    Result Execute(const std::string& sql, bool collectRows);
    /// Runs one statement with its "?" parameters bound to the values, in order.
    Result Execute(const std::string& sql, const std::vector<Value>& parameters, bool collectRows);

    bool ExecuteSQL(const std::string& sql, bool collectRows) { return Execute(sql, collectRows).ok; }
    /// The number of rows collected, also when the text failed part way.
    int ExecuteSQLCount(const std::string& sql, bool collectRows) {
        return static_cast<int>(Execute(sql, collectRows).rows.size());
    }

    /// A copy of the rows of the most recent statement. A caller that shares the
    /// wrapper with other threads takes the rows from Execute's result instead.
    Rows rows() const;

private:
    static int collectRow(void* wrapper, int columns, char** values, char** names);
    static int abortOnRow(void* wrapper, int columns, char** values, char** names);
    Result runBound(const std::string& sql, const std::vector<Value>& parameters, bool collectRows);
    /// Keeps a copy of the statement's rows for rows(); the statement lock is held.
    Result remember(Result result);
    void closeConnection();
    /// The statement lock is held.
    void applyBusyTimeout();

    const ModuleId mModule;
    sqlite3* mDatabase = nullptr;
    std::chrono::milliseconds mBusyTimeout = kDefaultBusyTimeout;
    // Serialises statements; the rows being collected belong to the statement holding it.
    mutable std::mutex mStatementMutex;
    Rows* mCollecting = nullptr;
    Rows mLastRows;
};

}  // namespace zuz
