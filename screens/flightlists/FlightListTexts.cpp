/*
 * Gives the flight lists one shared way to order and search texts and to read a plan's airport
 * codes.
 */
#include "screens/flightlists/FlightListTexts.h"

#include "flightplan/records/TFlightPlanElements.h"

#include <algorithm>

namespace Gui {

namespace {

// Works on unsigned bytes, so bytes above 127 sort after ASCII whether or not char is signed.
unsigned char lowerAscii(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

}  // namespace

// "ab" sorts before "ABC", and "abc" and "ABC" count as equal.
bool lessIgnoringAsciiCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return lowerAscii(x) < lowerAscii(y); });
}

bool containsText(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

const std::string& departureCode(const TFlightPlanElements& plan) {
    return plan.departureArrival.departureAirport.airportIcaoCode;
}

const std::string& arrivalCode(const TFlightPlanElements& plan) {
    return plan.departureArrival.arrivalAirport.airportIcaoCode;
}

}  // namespace Gui
