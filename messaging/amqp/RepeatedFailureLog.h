#pragma once

#include "framework/logger/ILoggerService.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace zuz::com {

/// Keeps a failure that comes back unchanged, attempt after attempt, from
/// filling the log: the first one is logged, repeats only counted, with a
/// reminder of the count at 10, 100, 1000 ... repeats. A different failure,
/// or the end of the failures, logs the count of the one before.
/// Safe from any thread.
class RepeatedFailureLog {
public:
    /// `name` starts every line, as the owner's own lines do; an empty name starts none.
    explicit RepeatedFailureLog(std::string name, ModuleId module, LogLevel level = LOG_ERROR);

    void failed(const std::string& text);
    /// The failures are over (the connection came up).
    void succeeded();
    /// A failure was reported since the last success.
    bool isFailing() const;

private:
    void logEndOfRun();
    std::string prefix() const;

    const std::string mName;
    const ModuleId mModule;
    const LogLevel mLevel;
    mutable std::mutex mMutex;
    std::string mText;
    std::uint64_t mCount = 0;
    std::uint64_t mNextReminder = 10;
};

}  // namespace zuz::com
