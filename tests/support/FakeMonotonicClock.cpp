/*
 * Feeds the process-wide monotonic clock from one atomic count of nanoseconds that moves only when
 * told to. The source is a plain function without an object, so the count lives at file scope.
 */
#include "tests/support/FakeMonotonicClock.h"

#include <atomic>
#include <cassert>
#include <cmath>

namespace kivtest {
namespace {

std::atomic<std::int64_t> gNow{0};
std::atomic<bool> gInstalled{false};

std::int64_t fakeNow() {
    return gNow.load();
}

}  // namespace

FakeMonotonicClock::FakeMonotonicClock(std::chrono::nanoseconds start) : mPrevious(monotonicSource()) {
    // The exchange stays outside the assert, which vanishes with NDEBUG, so the flag is set in
    // every build.
    [[maybe_unused]] const bool wasInstalled = gInstalled.exchange(true);
    assert(!wasInstalled && "only one FakeMonotonicClock at a time");
    // Stored before the source is installed, so that no reader gets a stale time from an earlier
    // instance.
    gNow.store(start.count());
    setMonotonicSource(&fakeNow);
}

FakeMonotonicClock::~FakeMonotonicClock() {
    setMonotonicSource(mPrevious);
    gInstalled.store(false);
}

void FakeMonotonicClock::set(std::chrono::nanoseconds now) {
    gNow.store(now.count());
}

void FakeMonotonicClock::advance(std::chrono::nanoseconds step) {
    gNow.fetch_add(step.count());
}

void FakeMonotonicClock::advanceSeconds(double seconds) {
    // Rounded, not truncated, so that a product just below a whole nanosecond does not lose one.
    gNow.fetch_add(static_cast<std::int64_t>(std::llround(seconds * 1e9)));
}

std::chrono::nanoseconds FakeMonotonicClock::now() const {
    return std::chrono::nanoseconds(gNow.load());
}

std::int64_t FakeMonotonicClock::nowMilliseconds() const {
    return gNow.load() / 1'000'000;
}

}  // namespace kivtest
