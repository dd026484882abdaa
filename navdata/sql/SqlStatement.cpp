/*
 * Runs one prepared SQLite statement: values are bound by name or index, execute or next steps it,
 * and the getters read the current row. The overloads taking a name look up its index and hand
 * over to the ones taking an index. Each successful bind raises a counter that must equal the
 * parameter count before a step is made, and reset sets it back to 0. Problems go to the receiver,
 * and a type mismatch is reported without stopping the read.
 */
#include "navdata/sql/SqlStatement.h"

#include <sqlite3.h>

namespace sql {

SqlStatement::SqlStatement(sqlite3* database, sqlite3_stmt* statement, ISqlProblemReceiver* receiver)
    : mDatabase(database), mStatement(statement), mReceiver(receiver) {
    if (mReceiver == nullptr) {
        mOwnReceiver = std::make_unique<SqlNoProblemReceiver>();
        mReceiver = mOwnReceiver.get();
    }
    // The handle may have been stepped before, so it is rewound first; SQLite refuses binds on a
    // statement that is still running. With a null handle both counts stay 0, so execute passes
    // its binding check and sqlite3_step answers SQLITE_MISUSE.
    if (mStatement != nullptr) {
        sqlite3_reset(mStatement);
        mParameterCount = sqlite3_bind_parameter_count(mStatement);
        mBindCount = 0;
    }
}

sqlite3_stmt* SqlStatement::detach() {
    sqlite3_stmt* statement = mStatement;
    mStatement = nullptr;
    return statement;
}

int SqlStatement::parameterIndex(const std::string& name) {
    const int index = sqlite3_bind_parameter_index(mStatement, name.c_str());
    // SQLite numbers parameters from 1, so 0 means the name is not in the statement. The name must
    // carry its prefix, as in ":id". The callers skip the bind on 0, which leaves the count short.
    if (index == 0) {
        mReceiver->reportProblem("Cannot bind param name " + name);
    }
    return index;
}

void SqlStatement::countBind(int resultCode, int index) {
    // Only successes count, so after a failed bind the count stays one short and execute refuses
    // to step with a value missing.
    if (resultCode == SQLITE_OK) {
        ++mBindCount;
        return;
    }
    mReceiver->checkResult(resultCode);
    mReceiver->reportProblem("Cannot bind parameter #" + std::to_string(index));
}

void SqlStatement::bindBlob(const std::string& name, const Bytes& value) {
    if (const int index = parameterIndex(name)) {
        bindBlob(index, value);
    }
}
void SqlStatement::bindNull(const std::string& name) {
    if (const int index = parameterIndex(name)) {
        bindNull(index);
    }
}
void SqlStatement::bindText(const std::string& name, const std::string& value) {
    if (const int index = parameterIndex(name)) {
        bindText(index, value);
    }
}
void SqlStatement::bindDouble(const std::string& name, double value) {
    if (const int index = parameterIndex(name)) {
        bindDouble(index, value);
    }
}
void SqlStatement::bindInt64(const std::string& name, std::int64_t value) {
    if (const int index = parameterIndex(name)) {
        bindInt64(index, value);
    }
}
void SqlStatement::bindInt(const std::string& name, int value) {
    if (const int index = parameterIndex(name)) {
        bindInt(index, value);
    }
}

void SqlStatement::bindBlob(int index, const Bytes& value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns, so the caller's value
    // may go away before the statement is stepped.
    countBind(sqlite3_bind_blob(mStatement, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT),
              index);
}
void SqlStatement::bindNull(int index) {
    countBind(sqlite3_bind_null(mStatement, index), index);
}
void SqlStatement::bindText(int index, const std::string& value) {
    countBind(sqlite3_bind_text(mStatement, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT),
              index);
}
void SqlStatement::bindDouble(int index, double value) {
    countBind(sqlite3_bind_double(mStatement, index, value), index);
}
void SqlStatement::bindInt64(int index, std::int64_t value) {
    countBind(sqlite3_bind_int64(mStatement, index, static_cast<sqlite3_int64>(value)), index);
}
void SqlStatement::bindInt(int index, int value) {
    countBind(sqlite3_bind_int(mStatement, index, value), index);
}

bool SqlStatement::execute(int* lastInsertRowId) {
    if (!bindingComplete()) {
        mReceiver->reportProblem("Statement binding is not complete, bind all parameters before calling execute");
        return false;
    }
    const int result = mReceiver->checkResult(sqlite3_step(mStatement));
    // A row counts as success too: a statement that returns rows stands on its first one
    // afterwards, and the getters can read it.
    if (result != SQLITE_ROW && result != SQLITE_DONE) {
        return false;
    }
    // SQLite keeps this id per connection, not per statement: after anything but an insert it is
    // still the id of an earlier one.
    if (lastInsertRowId != nullptr) {
        *lastInsertRowId = static_cast<int>(sqlite3_last_insert_rowid(mDatabase));
    }
    return true;
}

int SqlStatement::reset() {
    const int result = mReceiver->checkResult(sqlite3_reset(mStatement));
    // sqlite3_reset keeps the old values bound, but the count starts over, so every parameter has
    // to be bound again before the next step.
    mBindCount = 0;
    return result;
}

bool SqlStatement::next() {
    // Unlike execute, this reports nothing: incomplete binding looks to the caller like a result
    // without rows.
    if (!bindingComplete()) {
        return false;
    }
    return mReceiver->checkResult(sqlite3_step(mStatement)) == SQLITE_ROW;
}

int SqlStatement::columnIndex(const std::string& column) {
    if (!mColumnIndexBuilt) {
        // Set before the loop, so the names are gathered once, even if some of them could not be
        // read.
        mColumnIndexBuilt = true;
        const int count = sqlite3_column_count(mStatement);
        for (int i = 0; i < count; ++i) {
            const char* name = sqlite3_column_name(mStatement, i);
            if (name == nullptr) {
                mReceiver->reportProblem("Cannot find column name of " + std::to_string(i) +
                                         ", malloc inside SQLite 3 has probably failed");
                continue;
            }
            // When two columns share a name the later one wins: for "SELECT a.id, b.id" with both
            // named id, the name gives 1.
            mColumnIndex[name] = i;
        }
    }
    // An unknown name reads the first column, and is remembered so.
    return mColumnIndex.try_emplace(column, 0).first->second;
}

// Gives the type of the value in the current row, which can differ from row to row and from the
// declared type.
ColumnType SqlStatement::getColumnType(int column) {
    switch (sqlite3_column_type(mStatement, column)) {
    case SQLITE_INTEGER:
        return ColumnType::Integer;
    case SQLITE_FLOAT:
        return ColumnType::Float;
    case SQLITE_TEXT:
        return ColumnType::String;
    case SQLITE_BLOB:
        return ColumnType::Blob;
    case SQLITE_NULL:
        return ColumnType::Null;
    default:
        return ColumnType::Error;
    }
}

ColumnType SqlStatement::getDeclaredType(int column) {
    // Declared types belong to the statement and not to a row, so they are read once, on first
    // use, and then served from the list.
    if (!mDeclaredTypes) {
        const int count = sqlite3_column_count(mStatement);
        mDeclaredTypes.emplace();
        mDeclaredTypes->reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            mDeclaredTypes->push_back(declaredColumnType(sqlite3_column_decltype(mStatement, i)));
        }
    }
    if (column < 0 || column >= static_cast<int>(mDeclaredTypes->size())) {
        return ColumnType::Error;
    }
    return (*mDeclaredTypes)[static_cast<std::size_t>(column)];
}

// Accepts a read when the expected type equals the declared or the current one, or when text or a
// blob is read from NULL. An Integer read of NULL in a column declared Integer passes by the
// declared type; count(*) has no declared type and passes by its current Integer. Otherwise it
// only reports, and the getter goes on. It must run before the sqlite3_column_ read, since a
// conversion there can leave the current type undefined.
void SqlStatement::checkType(int column, ColumnType expected) {
    const ColumnType current = getColumnType(column);
    const ColumnType declared = getDeclaredType(column);
    const bool matchesDeclared = expected == declared && declared != ColumnType::Error;
    const bool nullForText =
        current == ColumnType::Null && (expected == ColumnType::String || expected == ColumnType::Blob);
    if (matchesDeclared || expected == current || nullForText) {
        return;
    }
    mReceiver->reportProblem("Column #" + std::to_string(column) + " type of " + columnTypeName(expected) +
                             " does not match expected type of " + columnTypeName(current) + " or " +
                             columnTypeName(declared));
}

bool SqlStatement::isNull(int column) {
    return sqlite3_column_type(mStatement, column) == SQLITE_NULL;
}

int SqlStatement::getInt(int column) {
    checkType(column, ColumnType::Integer);
    return sqlite3_column_int(mStatement, column);
}

std::int64_t SqlStatement::getInt64(int column) {
    checkType(column, ColumnType::Integer);
    return sqlite3_column_int64(mStatement, column);
}

double SqlStatement::getDouble(int column) {
    checkType(column, ColumnType::Float);
    return sqlite3_column_double(mStatement, column);
}

std::string SqlStatement::getText(int column) {
    checkType(column, ColumnType::String);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mStatement, column));
    // NULL comes back as an empty string, so only isNull tells the two apart.
    return text == nullptr ? std::string() : std::string(text);
}

ISqlStatement::Bytes SqlStatement::getBlob(int column) {
    checkType(column, ColumnType::Blob);
    const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(mStatement, column));
    // The length is asked for after the data pointer, because fetching the blob may convert the
    // value and change its size.
    const int length = sqlite3_column_bytes(mStatement, column);
    // SQLite gives a null pointer for a zero-length blob as well as for NULL; both become an empty
    // vector.
    if (data == nullptr || length <= 0) {
        return {};
    }
    return Bytes(data, data + length);
}

bool SqlStatement::isNull(const std::string& column) {
    return isNull(columnIndex(column));
}
int SqlStatement::getInt(const std::string& column) {
    return getInt(columnIndex(column));
}
std::int64_t SqlStatement::getInt64(const std::string& column) {
    return getInt64(columnIndex(column));
}
double SqlStatement::getDouble(const std::string& column) {
    return getDouble(columnIndex(column));
}
std::string SqlStatement::getText(const std::string& column) {
    return getText(columnIndex(column));
}
ISqlStatement::Bytes SqlStatement::getBlob(const std::string& column) {
    return getBlob(columnIndex(column));
}
ColumnType SqlStatement::getColumnType(const std::string& column) {
    return getColumnType(columnIndex(column));
}

}  // namespace sql
