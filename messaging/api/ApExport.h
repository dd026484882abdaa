#pragma once

/// Marks what the program exports to the other applications of the suite, so
/// it stays visible even if the rest of the code is built with hidden symbols.
#define AP_EXPORT __attribute__((visibility("default")))
