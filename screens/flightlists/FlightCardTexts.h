#pragma once

#include <cstdint>
#include <string>

namespace Gui {

// Texts of a flight card made from what the ground service sends.

/// "hh:mmz" of a "YYYY-MM-DD hh:mm..." text; empty when the text is too short
/// or its time is no time of day.
std::string zuluTimeOfDateTime(const std::string& dateTime);
/// "N/A" for the empty text and for "-1", else the text.
std::string notAvailableIfEmpty(const std::string& text);

}  // namespace Gui
