/*
 * Declares the wrapper through which callers bind, step and read a statement that someone else
 * prepared. It borrows the connection and the handle and adds its own bookkeeping: bind counts,
 * plus column names and declared types that are looked up once and kept. The counts set the order
 * of calls: bind all parameters, step, read the row, then reset before binding again.
 */
#pragma once

#include "navdata/sql/ISqlProblemReceiver.h"
#include "navdata/sql/ISqlStatement.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sql {

/// One prepared statement over a connection. The statement handle is not owned:
/// whoever prepared it finalizes it (after detach()).
class SqlStatement final : public ISqlStatement {
public:
    /// Without a receiver, problems are swallowed.
    SqlStatement(sqlite3* database, sqlite3_stmt* statement, ISqlProblemReceiver* receiver = nullptr);
    // Two wrappers on one handle would each count binds on their own while moving the same cursor.
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    void bindBlob(const std::string& name, const Bytes& value) override;
    void bindNull(const std::string& name) override;
    void bindText(const std::string& name, const std::string& value) override;
    void bindDouble(const std::string& name, double value) override;
    void bindInt64(const std::string& name, std::int64_t value) override;
    void bindInt(const std::string& name, int value) override;
    void bindBlob(int index, const Bytes& value) override;
    void bindNull(int index) override;
    void bindText(int index, const std::string& value) override;
    void bindDouble(int index, double value) override;
    void bindInt64(int index, std::int64_t value) override;
    void bindInt(int index, int value) override;

    bool execute(int* lastInsertRowId = nullptr) override;
    int reset() override;
    bool next() override;

    bool isNull(const std::string& column) override;
    bool isNull(int column) override;
    int getInt(const std::string& column) override;
    int getInt(int column) override;
    std::int64_t getInt64(const std::string& column) override;
    std::int64_t getInt64(int column) override;
    double getDouble(const std::string& column) override;
    double getDouble(int column) override;
    std::string getText(const std::string& column) override;
    std::string getText(int column) override;
    Bytes getBlob(const std::string& column) override;
    Bytes getBlob(int column) override;
    ColumnType getColumnType(const std::string& column) override;
    ColumnType getColumnType(int column) override;
    ColumnType getDeclaredType(int column) override;

    /// Gives up the statement handle; the caller finalizes it.
    sqlite3_stmt* detach();
    sqlite3_stmt* handle() const { return mStatement; }

private:
    // Compares numbers only and cannot name the missing parameter. A statement without parameters
    // is complete from the start.
    bool bindingComplete() const { return mBindCount == mParameterCount; }
    int parameterIndex(const std::string& name);
    void countBind(int resultCode, int index);
    int columnIndex(const std::string& column);
    void checkType(int column, ColumnType expected);

    sqlite3* mDatabase;
    sqlite3_stmt* mStatement;
    // Successful binds since construction or the last reset().
    int mBindCount = 0;
    int mParameterCount = 0;
    // Zero-based positions by column name, unlike parameters, which start at 1.
    std::map<std::string, int> mColumnIndex;
    bool mColumnIndexBuilt = false;
    // Unset until getDeclaredType() is first called; set but empty means the statement has no
    // result columns.
    std::optional<std::vector<ColumnType>> mDeclaredTypes;
    std::unique_ptr<SqlNoProblemReceiver> mOwnReceiver;
    // Not null after construction: either the caller's receiver, which must outlive this object,
    // or mOwnReceiver.
    ISqlProblemReceiver* mReceiver;
};

}  // namespace sql
