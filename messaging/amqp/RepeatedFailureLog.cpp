/*
 * Folds a run of equal failure texts into a first line, reminders and a closing count, with the
 * text and counters shared under one mutex.
 */
#include "messaging/amqp/RepeatedFailureLog.h"

#include "framework/logger/Logger.h"

namespace zuz::com {

RepeatedFailureLog::RepeatedFailureLog(std::string name, ModuleId module, LogLevel level)
    : mName(std::move(name)), mModule(module), mLevel(level) {}

std::string RepeatedFailureLog::prefix() const {
    return mName.empty() ? std::string() : mName + ": ";
}

void RepeatedFailureLog::failed(const std::string& text) {
    const std::lock_guard lock(mMutex);
    if (mCount > 0 && text == mText) {
        ++mCount;
        // The count includes the first failure, so the reminders come on the 10th, the 100th and
        // so on.
        if (mCount == mNextReminder) {
            ZUZ_LOG(mLevel, mModule, prefix() << mText << " (" << mCount << " times in a row)");
            mNextReminder *= 10;
        }
        return;
    }
    // Must run before mText and mCount are overwritten, because it reports the old run; the lock
    // is already held.
    logEndOfRun();
    mText = text;
    mCount = 1;
    mNextReminder = 10;
    ZUZ_LOG(mLevel, mModule, prefix() << mText);
}

void RepeatedFailureLog::succeeded() {
    const std::lock_guard lock(mMutex);
    logEndOfRun();
    mText.clear();
    mCount = 0;
}

bool RepeatedFailureLog::isFailing() const {
    const std::lock_guard lock(mMutex);
    return mCount > 0;
}

void RepeatedFailureLog::logEndOfRun() {
    if (mCount > 1) {
        ZUZ_LOG(LOG_INFO, mModule, prefix() << "the failure before came " << mCount << " times in a row: " << mText);
    }
}

}  // namespace zuz::com
