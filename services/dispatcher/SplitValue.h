#pragma once

#include <cstdint>
#include <string>

namespace dispatcher {

/// A state value of the form "<text>_<number>".
struct SplitValue {
    std::string head;
    /// 0 when the tail is not a decimal number that fits 32 bits.
    std::int32_t number = 0;
};

/// Splits at the last "_"; without one, both parts are the whole value.
SplitValue splitAtLastUnderscore(const std::string& value);

}  // namespace dispatcher
