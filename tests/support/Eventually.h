#pragma once

#include <chrono>
#include <thread>

namespace kivtest {

/// Long enough for a loaded or instrumented machine; a passing test never waits it out.
inline constexpr std::chrono::milliseconds kEventuallyLimit{10000};

/// Polls a condition that another thread makes true, returning as soon as it
/// holds; false if it still does not hold once the limit has passed. A short poll
/// keeps a test quick without spinning a core the code under test needs; a costly
/// condition takes a longer one.
template <typename Condition>
bool eventually(Condition&& condition, std::chrono::milliseconds limit = kEventuallyLimit,
                std::chrono::milliseconds poll = std::chrono::milliseconds(1)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(poll);
    }
    return true;
}

}  // namespace kivtest
