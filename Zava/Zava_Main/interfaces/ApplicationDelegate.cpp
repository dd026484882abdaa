#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"

#include <atomic>

namespace {
// Atomic: service threads read it while the GUI thread registers or leaves.
std::atomic<ApplicationDelegate*> gInstance{nullptr};
}  // namespace

ApplicationDelegate* ApplicationDelegate::getInstance() {
    return gInstance.load(std::memory_order_acquire);
}

void ApplicationDelegate::setInstance(ApplicationDelegate* delegate) {
    gInstance.store(delegate, std::memory_order_release);
}
