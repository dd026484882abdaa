#pragma once

#include "framework/time/CurrentTime.h"

#include <cstdint>

namespace kivtest {

/// Replaces the process-wide time source with a clock that stands still until
/// the test moves it; the previous source comes back on destruction. One at a
/// time: the time source is a plain function pointer.
class FakeTime {
public:
    explicit FakeTime(std::int64_t startSeconds = 1700000000);
    ~FakeTime();
    FakeTime(const FakeTime&) = delete;
    FakeTime& operator=(const FakeTime&) = delete;

    void set(std::int64_t seconds);
    void advance(std::int64_t seconds);
    std::int64_t now() const;

private:
    TimeSource mPrevious;
};

}  // namespace kivtest
