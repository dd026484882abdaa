/*
 * Keeps the process-wide controller pointer in one atomic: setInstance fills or clears it,
 * getInstance loads it, and a replacement needs a null call first.
 */
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"

#include "framework/exceptions/LoggedException.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <atomic>

namespace {
// Atomic: service threads read it while the GUI thread registers or leaves.
std::atomic<ApplicationDelegate*> gInstance{nullptr};

using zuz::modules::CORE;
}  // namespace

ApplicationDelegate* ApplicationDelegate::getInstance() {
    return gInstance.load(std::memory_order_acquire);
}

void ApplicationDelegate::setInstance(ApplicationDelegate* delegate) {
    if (delegate == nullptr) {
        ZUZ_LOG(zuz::LOG_DEBG, CORE, "Setting ApplicationDelegate to nullptr.");
        gInstance.store(nullptr, std::memory_order_release);
        return;
    }
    ApplicationDelegate* expected = nullptr;
    // Test and store are one step, so when two threads register at once, one succeeds and the
    // other throws instead of overwriting the first.
    if (!gInstance.compare_exchange_strong(expected, delegate, std::memory_order_acq_rel)) {
        throw LoggedException("ApplicationDelegate: Setting another singleton instance", CORE);
    }
}
