/*
 * Builds an id from the current UTC time and a process-wide counter raised under a mutex, so two
 * ids made within the same second still differ.
 */
#include "messaging/coding/CorrelationId.h"

#include "framework/time/CurrentTime.h"

#include <cstdint>
#include <cstdio>
#include <mutex>

namespace zuz::com {

namespace {

std::mutex gCounterMutex;
std::uint64_t gCounter = 1;

}  // namespace

std::string newCorrelationId() {
    std::uint64_t value = 0;
    {
        const std::lock_guard<std::mutex> lock(gCounterMutex);
        value = gCounter++;
    }
    // Room for the 16 hex digits of a full 64-bit value and the terminator.
    char counter[24];
    std::snprintf(counter, sizeof counter, "%04llx", static_cast<unsigned long long>(value));
    return currentUtcTimeCompact() + "_" + counter;
}

}  // namespace zuz::com
