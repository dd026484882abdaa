#pragma once

#include <string>
#include <utility>

namespace kivplatform {

/// Reads "<width>x<height>" as two lenient decimal integers (leading blanks
/// skipped, an optional sign, reading stops at the first non-digit, no digits
/// give 0) around the first lower-case "x". Throws std::runtime_error with
/// variable + " env variable has wrong format: " + value when there is no "x"
/// or a value is below 1.
std::pair<int, int> parseScreenSizeOverride(const std::string& variable, const std::string& value);

}  // namespace kivplatform
