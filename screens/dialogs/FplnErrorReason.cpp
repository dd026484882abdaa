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
            return "No navigation data is loaded:\nno flight plan can be read now.";
        case 1:
            return "The text holds no ICAO flight plan:\nit must open with \"(FPL-\".";
        case 3:
            return "An item of the flight plan is missing\nor not separated by a dash.";
        case 4:
            return "Departure " + named + " is not a known\naerodrome with a time such as LKPR1805.\n"
                   "ZZZZ needs the aerodrome in DEP/ of item 18.";
        case 5:
            return named + " is no known point,\nno airway and no procedure name.";
        case 6:
            return named + ": a cruise climb\ncannot be flown under VFR.";
        case 8:
            return named + " does not join the route:\nan airway must hold the point before it,\n"
                   "and named points need DCT between them.";
        case 9:
            return "Destination " + named + " is not a known\naerodrome with a time such as LKTB0537,\n"
                   "or an alternate is not four letters.\nZZZZ needs the aerodrome in DEST/ of item 18.";
        default:
            return "A number in the flight plan cannot be read.";
    }
}

std::string elementAt(const std::string& text, int position) {
    if (position < 0 || static_cast<std::size_t>(position) >= text.size()) {
        return {};
    }
    const auto from = text.begin() + position;
    const auto to = std::find_if(from, text.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '-';
    });
    // At a dash itself the element is the dash.
    return std::string(from, to == from ? from + 1 : to);
}

}  // namespace Gui
