#pragma once

#include <optional>
#include <string>

namespace sql {

struct ThreadSafetyReport {
    int level;
    std::string text;
};

/// What to log about the library's threading mode (sqlite3_threadsafe()) for the given open flags.
std::optional<ThreadSafetyReport> threadSafetyReport(int threadsafeMode, int openFlags);

}  // namespace sql
