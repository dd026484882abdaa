#include "screens/dialogs/FplnErrorReason.h"

#include <algorithm>

namespace Gui {

namespace {

/// Long pasted elements stay readable in the notice.
constexpr std::size_t kShownElementLength = 24;

std::string quoted(const std::string& element) {
    if (element.size() > kShownElementLength) {
        return "\"" + element.substr(0, kShownElementLength) + "...\"";
    }
    return "\"" + element + "\"";
}

}  // namespace

std::string fplnErrorReason(int code, const std::string& element) {
    const std::string named = element.empty() ? std::string("The element") : quoted(element);
    switch (code) {
        case 0:
            return "No navigation data is loaded: no plan can be read now.";
        case 1:
            return "The text holds no ICAO flight plan opening with \"(FPL-\".";
        case 3:
            return "An item of the flight plan is missing or has no dash.";
        case 4:
            return "Departure " + named +
                   " is no known aerodrome with a time\n"
                   "such as LKPR1805; for ZZZZ name it in DEP/ of item 18.";
        case 5:
            return named + " is no known point, airway or procedure name.";
        case 6:
            return named + ": a cruise climb cannot be flown under VFR.";
        case 8:
            return named +
                   " does not join the route: an airway must\n"
                   "hold the point before it, named points need DCT.";
        case 9:
            return "Destination " + named +
                   " is no known aerodrome with a time\n"
                   "such as LKTB0537, or an alternate is not four letters;\n"
                   "for ZZZZ name it in DEST/ of item 18.";
        case 10:
            return named + " has a bearing above 360 degrees.";
        case 11:
            if (element.empty() || element == "-") {
                return "The route is empty: it needs at least the cruising\n"
                       "speed and level, such as N0450F350 DCT.";
            }
            return named +
                   " is no cruising speed and level group\n"
                   "such as N0450F350, M082F290 or K0830S1130.";
        default:
            return "A number in the flight plan cannot be read.";
    }
}

std::string elementAt(const std::string& text, int position) {
    if (position < 0 || static_cast<std::size_t>(position) >= text.size()) {
        return {};
    }
    const auto from = text.begin() + position;
    const auto to = std::find_if(from, text.end(),
                                 [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '-'; });
    // At a dash itself the element is the dash.
    return std::string(from, to == from ? from + 1 : to);
}

}  // namespace Gui
