#pragma once

#include <cstdint>

/// Nanoseconds of a clock that never goes back; only differences mean anything.
using MonotonicSource = std::int64_t (*)();

/// The monotonic time in nanoseconds: the installed source when one is set,
/// otherwise std::chrono::steady_clock. Every timer, animation, timeout and blink
/// of the user interface reads it, so a test that moves the source moves them all.
std::int64_t monotonicNanoseconds();

/// The same clock in whole milliseconds.
std::int64_t monotonicMilliseconds();

/// Installs the source; nullptr restores steady_clock.
void setMonotonicSource(MonotonicSource source);

/// The installed source, nullptr while steady_clock is used.
MonotonicSource monotonicSource();
