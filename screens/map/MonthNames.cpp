/*
 * Keeps the month abbreviations in one table built at first use and looks them up by a zero-based
 * index.
 */
#include "screens/map/MonthNames.h"

#include <algorithm>

const std::array<std::string, 12>& monthNames() {
    static const std::array<std::string, 12> names{"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                   "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    return names;
}

const std::string& monthName(int monthIndex) {
    // An index of 12 gives "DEC" and -1 gives "JAN".
    return monthNames()[static_cast<std::size_t>(std::clamp(monthIndex, 0, 11))];
}
