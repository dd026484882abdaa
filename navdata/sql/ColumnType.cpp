/*
 * Turns storage classes into names and declared SQL types into storage classes. The second way
 * strips a length from the declared text and looks the rest up in one constant table. Whatever
 * finds no entry becomes ColumnType::Error, so an unknown type is an ordinary result and not an
 * exception.
 */
#include "navdata/sql/ColumnType.h"

namespace sql {

std::string columnTypeName(ColumnType type) {
    switch (type) {
    case ColumnType::Integer:
        return "Integer";
    case ColumnType::Float:
        return "Float";
    case ColumnType::String:
        return "String";
    case ColumnType::Blob:
        return "Blob";
    case ColumnType::Null:
        return "Null";
    // ColumnType::Error itself also lands here, as does a number cast to ColumnType that has no
    // enumerator.
    default:
        return "Error";
    }
}

const std::map<std::string, ColumnType>& sqlColumnTypeTable() {
    // Built once at the first call and shared afterwards, so callers may keep the returned
    // reference.
    static const std::map<std::string, ColumnType> table = {
        {"TEXT", ColumnType::String},      {"CHAR", ColumnType::String},
        {"VARCHAR", ColumnType::String},   {"TINYTEXT", ColumnType::String},
        {"MEDIUMTEXT", ColumnType::String}, {"LONGTEXT", ColumnType::String},
        {"NCHAR", ColumnType::String},     {"NVARCHAR", ColumnType::String},
        {"CLOB", ColumnType::String},

        {"TINYINT", ColumnType::Integer},  {"SMALLINT", ColumnType::Integer},
        {"MEDIUMINT", ColumnType::Integer}, {"INT", ColumnType::Integer},
        {"INTEGER", ColumnType::Integer},  {"BIGINT", ColumnType::Integer},
        {"INT2", ColumnType::Integer},     {"INT4", ColumnType::Integer},
        {"INT8", ColumnType::Integer},     {"NUMERIC", ColumnType::Integer},
        {"DECIMAL", ColumnType::Integer},

        {"REAL", ColumnType::Float},       {"DOUBLE", ColumnType::Float},
        {"DOUBLE PRECISION", ColumnType::Float}, {"FLOAT", ColumnType::Float},

        {"BOOLEAN", ColumnType::Integer},  {"DATE", ColumnType::Integer},
        {"DATETIME", ColumnType::Integer}, {"TIMESTAMP", ColumnType::Integer},
        {"TIME", ColumnType::Integer},

        {"BLOB", ColumnType::Blob},
    };
    return table;
}

ColumnType declaredColumnType(const char* declaredType) {
    if (declaredType == nullptr) {
        return ColumnType::Error;
    }
    std::string name(declaredType);
    // "VARCHAR(20)" is cut to "VARCHAR" and reads as String; "DOUBLE PRECISION" has no parenthesis
    // and is looked up whole. The lookup is exact: "text" in lower case, or "CHAR (8)" cut to
    // "CHAR " with its space, gives Error.
    const auto paren = name.find('(');
    if (paren != std::string::npos) {
        name.erase(paren);
    }
    const auto& table = sqlColumnTypeTable();
    const auto it = table.find(name);
    return it == table.end() ? ColumnType::Error : it->second;
}

}  // namespace sql
