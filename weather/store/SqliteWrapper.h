#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace Zava {

/// One SQLite connection with a lock that keeps its statements from overlapping.
class SqliteWrapper {
public:
    /// One column value; empty for SQL NULL.
    using Value = std::optional<std::string>;
    using Row = std::vector<Value>;
    using Rows = std::vector<Row>;

    SqliteWrapper() = default;
    virtual ~SqliteWrapper();
    SqliteWrapper(const SqliteWrapper&) = delete;
    SqliteWrapper& operator=(const SqliteWrapper&) = delete;

    /// Opens (creating when missing) the database file; false for a null path or a failure.
    bool open(const char* path);
    bool isOpen() const;
    void close();

    /// Runs fixed statement text (never text built from outside input). With collect every
    /// result row lands in rows(); without it a result row makes the statement fail.
    bool ExecuteSQL(const std::string& sql, bool collect);

    /// Runs one prepared statement with the values bound in order and hands back its rows.
    bool query(const std::string& sql, const std::vector<std::string>& parameters, Rows& result);

    /// The rows of the last collecting statement.
    Rows rows() const;

private:
    static int SqlCallback(void* self, int columns, char** values, char** names);

    sqlite3* mDb = nullptr;
    Rows mRows;
    mutable std::mutex mMutex;
};

}  // namespace Zava
