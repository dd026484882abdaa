#include "framework/time/CurrentTime.h"

#include "framework/time/DateTimeText.h"

#include <atomic>
#include <chrono>

namespace {
// Atomic although the program installs it once at start-up: tests swap it while
// service threads may be reading the time.
std::atomic<TimeSource> gTimeSource{nullptr};
}  // namespace

std::int64_t currentTime() {
    if (const TimeSource source = gTimeSource.load(std::memory_order_acquire)) {
        return source();
    }
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void setTimeSource(TimeSource source) {
    gTimeSource.store(source, std::memory_order_release);
}

TimeSource timeSource() {
    return gTimeSource.load(std::memory_order_acquire);
}

std::string currentUtcTimeCompact() {
    return formatUtcDateTimeCompact(currentTime());
}
