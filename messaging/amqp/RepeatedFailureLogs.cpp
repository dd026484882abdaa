#include "messaging/amqp/RepeatedFailureLogs.h"

namespace zuz::com {

void RepeatedFailureLogs::failed(const std::string& kind, const std::string& text) {
    RepeatedFailureLog* log = nullptr;
    {
        const std::lock_guard lock(mMutex);
        std::unique_ptr<RepeatedFailureLog>& entry = mByKind[kind];
        if (!entry) {
            entry = std::make_unique<RepeatedFailureLog>(mName, mModule, mLevel);
        }
        log = entry.get();
    }
    // Entries are only ever added while the owner lives, so the pointer stays valid.
    log->failed(text);
}

void RepeatedFailureLogs::succeeded() {
    const std::lock_guard lock(mMutex);
    for (auto& [kind, log] : mByKind) {
        log->succeeded();
    }
}

}  // namespace zuz::com
