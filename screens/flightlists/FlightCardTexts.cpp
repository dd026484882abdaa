/*
 * Turns raw service texts into short flight card texts, replacing unusable values by an empty text
 * or a placeholder.
 */
#include "screens/flightlists/FlightCardTexts.h"

#include "framework/time/DateTimeText.h"

#include <cctype>

namespace Gui {

namespace {

bool isDigit(char c) {
    // std::isdigit is undefined for negative values, which a plain char can hold.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

std::string zuluTimeOfDateTime(const std::string& dateTime) {
    const std::string time = timeOfDateTime(dateTime, false);
    if (time.size() != 5 || time[2] != ':' || !isDigit(time[0]) || !isDigit(time[1]) || !isDigit(time[3]) ||
        !isDigit(time[4])) {
        return {};
    }
    // The digit checks above make this arithmetic valid: "23:59" passes, "24:00" gives an empty
    // text.
    const int hours = (time[0] - '0') * 10 + (time[1] - '0');
    const int minutes = (time[3] - '0') * 10 + (time[4] - '0');
    if (hours > 23 || minutes > 59) {
        return {};
    }
    return time + "z";
}

std::string notAvailableIfEmpty(const std::string& text) {
    return text.empty() || text == "-1" ? std::string("N/A") : text;
}

}  // namespace Gui
