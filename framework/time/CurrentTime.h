#pragma once

#include <cstdint>
#include <string>

/// Seconds since 1970-01-01 00:00:00 UTC.
using TimeSource = std::int64_t (*)();

/// The current UTC time in seconds: the installed time source when one is set,
/// otherwise the system clock. Every "now" of the program goes through here so
/// that a replaced clock reaches all of it.
std::int64_t currentTime();

/// Installs the time source; nullptr restores the system clock.
void setTimeSource(TimeSource source);

/// The installed time source, nullptr while the system clock is used.
TimeSource timeSource();

/// The current time as YYYYMMDDThhmmss.
std::string currentUtcTimeCompact();
