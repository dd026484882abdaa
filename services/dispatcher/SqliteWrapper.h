#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace dispatcher {

/// One SQLite connection of its own that runs whole SQL texts and hands back
/// the rows they yield, as text (an empty optional for SQL NULL).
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

    SqliteWrapper() = default;
    virtual ~SqliteWrapper();
    SqliteWrapper(const SqliteWrapper&) = delete;
    SqliteWrapper& operator=(const SqliteWrapper&) = delete;

    /// Opens (and creates when missing) the file; false, closed, when it cannot.
    bool open(const char* fileName);
    /// Always true.
    bool close();

    /// Runs one or more statements. Rows are collected only when asked: without
    /// collection a statement that yields a row is aborted and fails.
    Result Execute(const std::string& sql, bool collectRows);
    /// Runs one statement with its "?" parameters bound to the values, in order,
    /// so that outside texts never become part of the SQL.
    Result Execute(const std::string& sql, const std::vector<Value>& parameters, bool collectRows);

    bool ExecuteSQL(const std::string& sql, bool collectRows) { return Execute(sql, collectRows).ok; }
    /// The number of rows collected, also when the text failed part way.
    int ExecuteSQLCount(const std::string& sql, bool collectRows) {
        return static_cast<int>(Execute(sql, collectRows).rows.size());
    }

    bool isOpen() const;

private:
    static int sqlCallback(void* wrapper, int columns, char** values, char** names);
    static int abortOnRow(void* wrapper, int columns, char** values, char** names);
    /// Appends one row to the rows of the statement running; 0 to go on.
    int SqlCallback(int columns, char** values, char** names);

    sqlite3* mDatabase = nullptr;
    // Serialises statements; the rows being collected belong to the statement holding it.
    mutable std::mutex mStatementMutex;
    Rows* mCollecting = nullptr;
};

}  // namespace dispatcher
