/*
 * Reads and writes ISO 8601 durations as whole seconds. The parser walks over pairs of number and
 * unit, adds them up as a double and rounds once at the end; a 'T' switches from days to the time
 * units. The formatter writes no days, so "P1D" comes back as "PT24H".
 */
#include "framework/time/IsoDuration.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr double kLongestSeconds = 1e12;

}  // namespace

std::optional<std::int64_t> parseIsoDuration(const std::string& text) {
    // The shortest duration has three characters, such as "P1D".
    if (text.size() < 3 || text[0] != 'P') {
        return std::nullopt;
    }
    double seconds = 0.0;
    bool inTime = false;
    bool anyField = false;
    std::size_t pos = 1;
    while (pos < text.size()) {
        if (text[pos] == 'T') {
            // A second 'T', or one with nothing after it, is refused.
            if (inTime || pos + 1 == text.size()) {
                return std::nullopt;
            }
            inTime = true;
            ++pos;
            continue;
        }
        std::size_t end = pos;
        while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.' || text[end] == ',')) {
            ++end;
        }
        if (end == pos || end == text.size()) {
            return std::nullopt;
        }
        std::string number = text.substr(pos, end - pos);
        // Only the first comma becomes a point: "1,5" reads as 1.5, while "1,2,3" becomes "1.2,3"
        // and fails the check that strtod used the whole number.
        if (number.find(',') != std::string::npos) {
            number[number.find(',')] = '.';
        }
        char* stop = nullptr;
        const double value = std::strtod(number.c_str(), &stop);
        if (stop != number.c_str() + number.size()) {
            return std::nullopt;
        }
        const char unit = text[end];
        // Units may repeat or come in any order, their values just add up. An 'M' before the 'T'
        // would mean months and is refused.
        if (!inTime && unit == 'D') {
            seconds += value * 86400.0;
        } else if (inTime && unit == 'H') {
            seconds += value * 3600.0;
        } else if (inTime && unit == 'M') {
            seconds += value * 60.0;
        } else if (inTime && unit == 'S') {
            seconds += value;
        } else {
            return std::nullopt;
        }
        anyField = true;
        pos = end + 1;
    }
    // The limit keeps the sum far inside the 64-bit range that llround can return.
    if (!anyField || !(seconds < kLongestSeconds)) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(std::llround(seconds));
}

std::string formatIsoDuration(std::int64_t seconds) {
    if (seconds < 0) {
        return {};
    }
    const std::int64_t hours = seconds / 3600;
    const std::int64_t minutes = seconds / 60 % 60;
    const std::int64_t rest = seconds % 60;
    std::string text = "PT";
    if (hours > 0) {
        text += std::to_string(hours) + "H";
    }
    if (minutes > 0) {
        text += std::to_string(minutes) + "M";
    }
    // Zero parts are left out unless nothing else was written: 3600 gives "PT1H" and 0 gives
    // "PT0S".
    if (rest > 0 || (hours == 0 && minutes == 0)) {
        text += std::to_string(rest) + "S";
    }
    return text;
}
