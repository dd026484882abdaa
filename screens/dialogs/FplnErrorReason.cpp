/*
 * Turns a parser error code and the place of the error into a sentence for the user.
 * fplnMessageErrorReason starts from the whole message: it first looks for a message that stops
 * after its departure, and otherwise cuts out the element with elementAt and leaves the wording to
 * fplnErrorReason. That function is a plain switch over the codes, and its longer texts carry
 * their own line breaks to stay narrow.
 */
#include "screens/dialogs/FplnErrorReason.h"

#include "flightplan/parsers/FullICAOFPLParser.h"
#include "flightplan/parsers/IcaoRouteReader.h"
#include "flightplan/parsers/PlanLimits.h"

#include <algorithm>

namespace Gui {

namespace {

/// Long pasted elements stay readable in the notice.
constexpr std::size_t kShownElementLength = 24;

// An element of exactly 24 characters is shown whole; one of 25 is cut to its first 24 and
// followed by three dots.
std::string quoted(const std::string& element) {
    if (element.size() > kShownElementLength) {
        return "\"" + element.substr(0, kShownElementLength) + "...\"";
    }
    return "\"" + element + "\"";
}

/// The departure item's error code: its group was not accepted.
constexpr int kDepartureRefused = 4;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

/// The end of a departure group at the position; a closing parenthesis ends it too.
std::size_t groupEnd(const std::string& text, std::size_t from) {
    std::size_t end = from;
    while (end < text.size() && !isBlank(text[end]) && text[end] != '-' && text[end] != ')') {
        ++end;
    }
    return end;
}

/// True when nothing but blanks and the closing parenthesis follows the position.
bool messageEndsAt(const std::string& text, std::size_t from) {
    // Blanks are skipped on both sides of one optional parenthesis, so a message cut off before
    // its closing parenthesis counts as ended too. Any other character, such as the dash of a next
    // item, makes the result false.
    std::size_t at = from;
    while (at < text.size() && isBlank(text[at])) {
        ++at;
    }
    if (at < text.size() && text[at] == ')') {
        ++at;
    }
    while (at < text.size() && isBlank(text[at])) {
        ++at;
    }
    return at == text.size();
}

}  // namespace

std::string fplnMessageErrorReason(int code, const std::string& text, int position) {
    // The range check comes before the cast and the scan, because groupEnd starts reading at the
    // position without checking for a negative one.
    if (code == kDepartureRefused && position >= 0 && static_cast<std::size_t>(position) < text.size()) {
        const auto from = static_cast<std::size_t>(position);
        const std::size_t end = groupEnd(text, from);
        // With "-LKPR1805)" and the position on the L, the group is "LKPR1805" and nothing
        // follows, so the missing items are named. With "-LKPR1805\n-M077F330" a dash follows, and
        // the ordinary text for code 4 is used. An empty group, as when the position is on a dash,
        // also takes the ordinary way.
        if (end > from && messageEndsAt(text, end)) {
            return "The message ends after the departure " + quoted(text.substr(from, end - from)) +
                   ":\n"
                   "items 15 (route) and 16 (destination) are missing.";
        }
    }
    return fplnErrorReason(code, elementAt(text, position));
}

std::string fplnErrorReason(int code, const std::string& element) {
    // Without an element the sentence still needs a subject, so it starts with neutral words
    // instead of empty quotes.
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
            // elementAt returns a lone dash when the error position is on the dash that opens an
            // item, so both forms mean that no route text was found there.
            if (element.empty() || element == "-") {
                return "The route is empty: it needs at least the cruising\n"
                       "speed and level, such as N0450F350 DCT.";
            }
            return named +
                   " is no cruising speed and level group\n"
                   "such as N0450F350, M082F290 or K0830S1130.";
        case 12:
            // The figures come from the parser's own constants, so the sentence stays right when a
            // limit is changed.
            return named + " makes the plan larger than any real one:\nmore than " +
                   std::to_string(zuz::fplparser::kMaxPlanWaypoints) + " points, " +
                   std::to_string(zuz::fplparser::FullICAOFPLParser::kMaxAlternates) + " alternates or\n" +
                   std::to_string(zuz::fplparser::IcaoRouteReader::kMaxAirwayLegs) + " airway fixes, or a name over " +
                   std::to_string(zuz::fplparser::FullICAOFPLParser::kMaxKeptTextLength) + " characters.";
        // Codes without a case of their own end here, for example 2, 7 or -1.
        default:
            return "A number in the flight plan cannot be read.";
    }
}

std::string elementAt(const std::string& text, int position) {
    // An empty result tells fplnErrorReason that there is no element to name; a position equal to
    // the text's length already counts as outside.
    if (position < 0 || static_cast<std::size_t>(position) >= text.size()) {
        return {};
    }
    const auto from = text.begin() + position;
    // White space and dashes both end the element, so "LKPR1805-M077" read from its start gives
    // "LKPR1805". FlightPlanCopyPasteWindow marks its range with endOfElement, which stops at
    // white space only, so the marked text can be longer than the named one.
    const auto to = std::find_if(from, text.end(),
                                 [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '-'; });
    // At a dash itself the element is the dash.
    return std::string(from, to == from ? from + 1 : to);
}

}  // namespace Gui
