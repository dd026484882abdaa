/*
 * Turns the texts of cruise tables into levels in feet. The functions share no state: callers
 * parse single altitudes, expand a band into a list they own, and may then round that list in
 * place.
 */
#include "navdata/airac/CruiseLevelRules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace nav {

namespace {

// A band from a corrupt table could otherwise ask for billions of levels.
constexpr std::size_t kMaxLevelsPerBand = 10000;

bool isNoValue(const std::string& text) {
    static const std::array<const char*, 5> kNoValue = {"NESTB", "UNLTD", "UNKNN", "NULL", ""};
    return std::any_of(kNoValue.begin(), kNoValue.end(), [&text](const char* word) { return text == word; });
}

int leadingNumber(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

int altitudeTextToFeet(const std::string& text, int noValue) {
    if (isNoValue(text)) {
        return noValue;
    }
    // The size test keeps a bare "FL" out, since all_of is true for no characters; "FL" and
    // "FL35A" fall through to leadingNumber and give 0.
    if (text.size() > 2 && text.compare(0, 2, "FL") == 0 &&
        std::all_of(text.begin() + 2, text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const long hundreds = std::strtol(text.c_str() + 2, nullptr, 10);
        // Clamped before multiplying so the product fits an int: "FL350" gives 35000.
        return static_cast<int>(std::clamp<long>(hundreds, 0, INT32_MAX / 100) * 100);
    }
    return leadingNumber(text);
}

void expandLevelRange(const LevelBand& band, int cap, int ceiling, std::vector<int>& levels) {
    const std::int64_t start = std::stoi(band.from);
    const std::int64_t end = band.to == "UNLTD" ? std::min(cap, ceiling) : std::stoi(band.to);
    const std::int64_t step = std::stoi(band.separation);
    if (step <= 0) {
        if (start <= end) {
            levels.push_back(static_cast<int>(start));
        }
        return;
    }
    std::size_t added = 0;
    // The 64-bit counter cannot overflow when a step passes the int range. From 29000 by 2000 to
    // 33000 gives 29000, 31000 and 33000.
    for (std::int64_t level = start; level <= end && added < kMaxLevelsPerBand; level += step, ++added) {
        levels.push_back(static_cast<int>(level));
    }
}

void roundLevelsToThousands(std::vector<int>& levels) {
    for (int& level : levels) {
        level = static_cast<int>(std::lround(static_cast<double>(level) / 1000.0) * 1000);
    }
}

}  // namespace nav
