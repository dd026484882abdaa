#pragma once

#include <atomic>

namespace zuz {

/// What a data record's value cell points at: the producer's value object.
class DataRefBase {
public:
    DataRefBase() = default;
    virtual ~DataRefBase() = default;
    DataRefBase(const DataRefBase&) = delete;
    DataRefBase& operator=(const DataRefBase&) = delete;
};

/// The value object of one produced value. Value-initialised, so a number starts
/// at 0, a text empty and a pair at (0.0, false).
template <typename T>
class DataRefValue final : public DataRefBase {
public:
    T value{};
};

/// The cell is filled by the producer's bind without the record's mutex, so it is
/// published with release and read with acquire: a reader sees either no value
/// object or a complete one.
using ValueCell = std::atomic<DataRefBase*>;

}  // namespace zuz
