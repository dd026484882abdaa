#pragma once

#include <chrono>
#include <thread>

namespace kivtest {

/// Long enough for a loaded or instrumented machine; a passing test never waits it out.
inline constexpr std::chrono::milliseconds kEventuallyLimit{10000};

/// Polls a condition that another thread makes true, returning as soon as it
/// holds; false if it still does not hold once the limit has passed.
template <typename Condition>
bool eventually(Condition&& condition, std::chrono::milliseconds limit = kEventuallyLimit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        // A short poll keeps the test quick without spinning a core the code under test needs.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace kivtest
