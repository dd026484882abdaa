/*
 * Combines a borrowed statement with a lock. Binds, steps and reads go unchanged to the wrapped
 * statement without locking anything themselves, because the constructor has already taken the
 * mutex and the destructor alone gives it back. SqlClient creates these handles for both
 * connections, passing the server mutex for one and the search mutex for the other. Keep a handle
 * short-lived: until it is destroyed, other threads that need the same mutex wait.
 */
#pragma once

#include "navdata/sql/ISqlStatement.h"

#include <mutex>

namespace sql {

/// A statement handed to a client: holds the server mutex for its whole life, so the
/// connection cannot be closed or used by another thread while it is in use.
class LockedSqlStatementWrapper final : public ISqlStatement {
public:
    // The mutex is recursive, so a thread that already holds it, as SqlClient::getStatement does
    // at this point, can build the wrapper without blocking itself.
    LockedSqlStatementWrapper(ISqlStatement& statement, std::recursive_mutex& serverMutex);
    // Must run on the thread that built the wrapper, since a recursive mutex may only be unlocked
    // by its owner.
    ~LockedSqlStatementWrapper() override;
    // A copy would unlock the mutex once more than it was locked.
    LockedSqlStatementWrapper(const LockedSqlStatementWrapper&) = delete;
    LockedSqlStatementWrapper& operator=(const LockedSqlStatementWrapper&) = delete;

    void bindBlob(const std::string& name, const Bytes& value) override { mStatement.bindBlob(name, value); }
    void bindNull(const std::string& name) override { mStatement.bindNull(name); }
    void bindText(const std::string& name, const std::string& value) override { mStatement.bindText(name, value); }
    void bindDouble(const std::string& name, double value) override { mStatement.bindDouble(name, value); }
    void bindInt64(const std::string& name, std::int64_t value) override { mStatement.bindInt64(name, value); }
    void bindInt(const std::string& name, int value) override { mStatement.bindInt(name, value); }
    void bindBlob(int index, const Bytes& value) override { mStatement.bindBlob(index, value); }
    void bindNull(int index) override { mStatement.bindNull(index); }
    void bindText(int index, const std::string& value) override { mStatement.bindText(index, value); }
    void bindDouble(int index, double value) override { mStatement.bindDouble(index, value); }
    void bindInt64(int index, std::int64_t value) override { mStatement.bindInt64(index, value); }
    void bindInt(int index, int value) override { mStatement.bindInt(index, value); }

    bool execute(int* lastInsertRowId = nullptr) override { return mStatement.execute(lastInsertRowId); }
    int reset() override { return mStatement.reset(); }
    bool next() override { return mStatement.next(); }

    bool isNull(const std::string& column) override { return mStatement.isNull(column); }
    bool isNull(int column) override { return mStatement.isNull(column); }
    int getInt(const std::string& column) override { return mStatement.getInt(column); }
    int getInt(int column) override { return mStatement.getInt(column); }
    std::int64_t getInt64(const std::string& column) override { return mStatement.getInt64(column); }
    std::int64_t getInt64(int column) override { return mStatement.getInt64(column); }
    double getDouble(const std::string& column) override { return mStatement.getDouble(column); }
    double getDouble(int column) override { return mStatement.getDouble(column); }
    std::string getText(const std::string& column) override { return mStatement.getText(column); }
    std::string getText(int column) override { return mStatement.getText(column); }
    Bytes getBlob(const std::string& column) override { return mStatement.getBlob(column); }
    Bytes getBlob(int column) override { return mStatement.getBlob(column); }
    ColumnType getColumnType(const std::string& column) override { return mStatement.getColumnType(column); }
    ColumnType getColumnType(int column) override { return mStatement.getColumnType(column); }
    ColumnType getDeclaredType(int column) override { return mStatement.getDeclaredType(column); }

private:
    // Not owned: the statement stays in the client's cache and must outlive the handle. A later
    // request for the same id on the same connection reaches this same object and resets it.
    ISqlStatement& mStatement;
    std::recursive_mutex& mMutex;
};

}  // namespace sql
