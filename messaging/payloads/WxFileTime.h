#pragma once

#include <cstdint>
#include <string>

namespace zuz::com {

/// Returned by parseWxFileTime for a text it cannot read.
inline constexpr std::int64_t kInvalidWxFileTime = -1;

/// "YYYYMMDDhhmmss" in UTC; "19000101000000" when the time cannot be converted.
std::string formatWxFileTime(std::int64_t time);
/// Reads "YYYYMMDD" and, when present, "hh", "mm" and "ss". A text shorter than
/// eight characters or with a non-digit in a part it reads gives kInvalidWxFileTime.
std::int64_t parseWxFileTime(const std::string& text);

}  // namespace zuz::com
