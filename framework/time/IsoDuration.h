#pragma once

#include <cstdint>
#include <optional>
#include <string>

/// Seconds of an ISO 8601 duration of days and time ("PT10M50S", "P1DT2H", "PT45.5S"; a
/// fraction of a second rounds to the nearest second). Years, months and weeks have no fixed
/// length and are refused, like any text that is no duration.
std::optional<std::int64_t> parseIsoDuration(const std::string& text);

/// The seconds as an ISO 8601 duration of hours, minutes and seconds ("PT10M50S", "PT25H2M",
/// "PT0S"); a negative number of seconds gives the empty text.
std::string formatIsoDuration(std::int64_t seconds);
