#pragma once

#include <map>
#include <string>

namespace sql {

/// The storage class a typed read expects, as SQLite reports it or as a column declares it.
enum class ColumnType : int {
    Integer = 0,
    Float = 1,
    String = 2,
    Blob = 3,
    Null = 4,
    Error = 5,
};

/// "Integer", "Float", ...; "Error" for any value outside the enumeration.
std::string columnTypeName(ColumnType type);

/// Declared SQL type names (upper case, without a length) to the storage class they read as.
const std::map<std::string, ColumnType>& sqlColumnTypeTable();

/// The table entry of a declared type, cut before its first "("; Error when unknown or empty.
ColumnType declaredColumnType(const char* declaredType);

}  // namespace sql
