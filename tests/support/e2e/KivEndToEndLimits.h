#pragma once

// The limits an end-to-end case waits within, how often it looks meanwhile, and the window it looks for.

#include <chrono>

namespace kivtest::e2e {

inline constexpr std::chrono::seconds START_LIMIT{90};
/// How long a case waits between two looks at the screen, a log or a program. A look at the screen opens a
/// connection to the display, a look at a log reads it whole: a case that looked every millisecond kept half a
/// core busy, taken from the Kiv it waits for when two cases share two cores. Kiv draws far slower than this.
inline constexpr std::chrono::milliseconds POLL{50};
/// From a close request to the process's exit. In the sanitizer build the exit also scans the whole heap for
/// leaks, after Kiv's own closing: on a loaded 2-core machine Kiv had logged "Main thread ended." and was
/// still in that scan 20 s later.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr std::chrono::seconds CLOSE_LIMIT{60};
#else
inline constexpr std::chrono::seconds CLOSE_LIMIT{20};
#endif
/// The whole first start clicked through: several dialogs, each waited for.
inline constexpr std::chrono::seconds FIRST_START_LIMIT{240};
/// The title Kiv gives its window.
inline constexpr const char* WINDOW_TITLE = "Aurivel";

}  // namespace kivtest::e2e
