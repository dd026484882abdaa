/*
 * Feeds the process-wide time source from one atomic count of seconds, kept at file scope because
 * the source is a plain function.
 */
#include "tests/support/FakeTime.h"

#include <atomic>
#include <cassert>

namespace kivtest {
namespace {

std::atomic<std::int64_t> gNow{0};
std::atomic<bool> gInstalled{false};

std::int64_t fakeNow() {
    return gNow.load();
}

}  // namespace

FakeTime::FakeTime(std::int64_t startSeconds) : mPrevious(timeSource()) {
    [[maybe_unused]] const bool wasInstalled = gInstalled.exchange(true);
    assert(!wasInstalled && "only one FakeTime at a time");
    // The start time must be in place before the source is switched to it.
    gNow.store(startSeconds);
    setTimeSource(&fakeNow);
}

FakeTime::~FakeTime() {
    setTimeSource(mPrevious);
    // Released last, once the previous source is back, so the next instance saves that one and not
    // fakeNow.
    gInstalled.store(false);
}

void FakeTime::set(std::int64_t seconds) {
    gNow.store(seconds);
}

void FakeTime::advance(std::int64_t seconds) {
    gNow.fetch_add(seconds);
}

std::int64_t FakeTime::now() const {
    return gNow.load();
}

}  // namespace kivtest
