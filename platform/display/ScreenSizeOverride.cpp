/*
 * Parses a screen size setting by cutting it at the first "x" and reading each half as a lenient
 * integer. Only two positive values are returned; every other outcome falls through to the one
 * throw at the end.
 */
#include "platform/display/ScreenSizeOverride.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace kivplatform {

namespace {

int lenientInteger(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                               text[i] == '\v' || text[i] == '\f')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Saturates instead of overflowing: a huge value is still a (useless) positive size.
        value = std::min<long long>(value * 10 + (text[i] - '0'), INT_MAX);
    }
    // The cap at INT_MAX also keeps the negated value within int.
    return static_cast<int>(negative ? -value : value);
}

}  // namespace

std::pair<int, int> parseScreenSizeOverride(const std::string& variable, const std::string& value) {
    const std::size_t x = value.find('x');
    if (x != std::string::npos) {
        const int width = lenientInteger(value.substr(0, x));
        // The rest may hold more text: "1920x1080x60" gives the height 1080, as reading stops at
        // the second "x".
        const int height = lenientInteger(value.substr(x + 1));
        if (width >= 1 && height >= 1) {
            return {width, height};
        }
    }
    throw std::runtime_error(variable + " env variable has wrong format: " + value);
}

}  // namespace kivplatform
