#pragma once

#include <string>
#include <vector>

namespace nav {

/// One level group of a cruising-table row, as the table stores it.
struct LevelBand {
    std::string from;
    std::string separation;
    std::string to;
};

/// Feet of an altitude text: "FL" and digits give the digits times 100; "NESTB", "UNLTD",
/// "UNKNN", "NULL" and the empty text give noValue; anything else its leading decimal number.
int altitudeTextToFeet(const std::string& text, int noValue);

/// Appends the levels of a band: from, from + separation, ... while at most the end, which is
/// the smaller of cap and ceiling for a band to "UNLTD". A separation of 0 or less gives the
/// start level alone. Texts that are not numbers throw std::invalid_argument or std::out_of_range.
void expandLevelRange(const LevelBand& band, int cap, int ceiling, std::vector<int>& levels);

/// Each level to the nearest multiple of 1000, halves away from zero; repeats stay.
void roundLevelsToThousands(std::vector<int>& levels);

}  // namespace nav
