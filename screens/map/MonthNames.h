#pragma once

#include <array>
#include <string>

/// The month abbreviations of the date texts, "JAN" to "DEC".
const std::array<std::string, 12>& monthNames();
/// The abbreviation of a month index 0-11; an index outside is clamped into the table.
const std::string& monthName(int monthIndex);
