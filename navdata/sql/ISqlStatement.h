#pragma once

#include "navdata/sql/ColumnType.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sql {

/// A prepared statement: binds by parameter name (with its prefix, "$name") or index
/// (from 1), reads by column name or index (from 0).
class ISqlStatement {
public:
    using Bytes = std::vector<unsigned char>;

    virtual void bindBlob(const std::string& name, const Bytes& value) = 0;
    virtual void bindNull(const std::string& name) = 0;
    virtual void bindText(const std::string& name, const std::string& value) = 0;
    virtual void bindDouble(const std::string& name, double value) = 0;
    virtual void bindInt64(const std::string& name, std::int64_t value) = 0;
    virtual void bindInt(const std::string& name, int value) = 0;
    virtual void bindBlob(int index, const Bytes& value) = 0;
    virtual void bindNull(int index) = 0;
    virtual void bindText(int index, const std::string& value) = 0;
    virtual void bindDouble(int index, double value) = 0;
    virtual void bindInt64(int index, std::int64_t value) = 0;
    virtual void bindInt(int index, int value) = 0;

    /// Runs one step; true for a row or the end. Refused while binding is incomplete.
    virtual bool execute(int* lastInsertRowId = nullptr) = 0;
    virtual int reset() = 0;
    /// Steps to the next row; false at the end, on an error or while binding is incomplete.
    virtual bool next() = 0;

    virtual bool isNull(const std::string& column) = 0;
    virtual bool isNull(int column) = 0;
    virtual int getInt(const std::string& column) = 0;
    virtual int getInt(int column) = 0;
    virtual std::int64_t getInt64(const std::string& column) = 0;
    virtual std::int64_t getInt64(int column) = 0;
    virtual double getDouble(const std::string& column) = 0;
    virtual double getDouble(int column) = 0;
    virtual std::string getText(const std::string& column) = 0;
    virtual std::string getText(int column) = 0;
    virtual Bytes getBlob(const std::string& column) = 0;
    virtual Bytes getBlob(int column) = 0;
    virtual ColumnType getColumnType(const std::string& column) = 0;
    virtual ColumnType getColumnType(int column) = 0;
    virtual ColumnType getDeclaredType(int column) = 0;

    virtual ~ISqlStatement() = default;
};

}  // namespace sql
