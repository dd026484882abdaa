/*
 * Turns numbers into the hexadecimal fields of the message text and back, without keeping any
 * state.
 */
#include "messaging/acars/AcarsHelper.h"

#include <cstdint>
#include <cstdio>
#include <limits>

namespace zuz::com {

// The width is a minimum, not a limit: 10 with width 2 gives "0A", while 300 gives "12C".
std::string AcarsHelper::convertToHexString(unsigned value, unsigned width) {
    // An unsigned value has at most 8 digits; a wider field is padded with zeros.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%X", value);
    std::string text(digits);
    if (text.size() < width) {
        text.insert(0, width - text.size(), '0');
    }
    return text;
}

bool AcarsHelper::convertFromHexString(const std::string& text, int& value) {
    if (text.empty()) {
        return false;
    }
    std::uint64_t result = 0;
    for (const char c : text) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return false;
        }
        result = result * 16 + digit;
        // Checking after every digit keeps the 64-bit sum from overflowing however long the text
        // is. "7FFFFFFF" passes, "80000000" fails at its last digit, and leading zeros do no harm.
        if (result > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            return false;
        }
    }
    value = static_cast<int>(result);
    return true;
}

}  // namespace zuz::com
