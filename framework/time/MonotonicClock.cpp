/*
 * Gives the monotonic time from a replaceable source, falling back to steady_clock; the source is
 * one atomic pointer shared by the process.
 */
#include "framework/time/MonotonicClock.h"

#include <atomic>
#include <chrono>

namespace {
// Atomic because tests swap the source while worker threads may be timing something.
std::atomic<MonotonicSource> gSource{nullptr};
}  // namespace

std::int64_t monotonicNanoseconds() {
    // The pointer is loaded once, so a swap to nullptr between test and call does no harm.
    if (const MonotonicSource source = gSource.load(std::memory_order_acquire)) {
        return source();
    }
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t monotonicMilliseconds() {
    return monotonicNanoseconds() / 1'000'000;
}

void setMonotonicSource(MonotonicSource source) {
    gSource.store(source, std::memory_order_release);
}

MonotonicSource monotonicSource() {
    return gSource.load(std::memory_order_acquire);
}
