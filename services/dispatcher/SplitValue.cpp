/*
 * Separates a trailing number from its text: "a_b_12" gives head "a_b" and number 12, while "17"
 * gives head "17" and number 17.
 */
#include "services/dispatcher/SplitValue.h"

#include <charconv>

namespace dispatcher {

SplitValue splitAtLastUnderscore(const std::string& value) {
    const std::size_t separator = value.rfind('_');
    SplitValue split;
    split.head = separator == std::string::npos ? value : value.substr(0, separator);
    const std::string tail = separator == std::string::npos ? value : value.substr(separator + 1);
    std::int32_t number = 0;
    const char* const end = tail.data() + tail.size();
    const auto [stop, error] = std::from_chars(tail.data(), end, number, 10);
    // Digits must fill the tail: "x_12ab" parses 12 but stops early, so number stays 0.
    if (error == std::errc() && stop == end) {
        split.number = number;
    }
    return split;
}

}  // namespace dispatcher
