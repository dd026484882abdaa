#pragma once

#include <string>

struct TFlightPlanElements;

namespace Gui {

/// The flight lists' text order: ASCII letters compared without case, byte by
/// byte, a text before a longer one that it begins.
bool lessIgnoringAsciiCase(const std::string& a, const std::string& b);

/// A plain, case-sensitive substring test: the search field's text is no pattern.
bool containsText(const std::string& text, const std::string& part);

/// The plan's departure and arrival airports as the lists show them: their ICAO codes.
const std::string& departureCode(const TFlightPlanElements& plan);
const std::string& arrivalCode(const TFlightPlanElements& plan);

}  // namespace Gui
