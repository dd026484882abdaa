#pragma once

#include "messaging/amqp/RepeatedFailureLog.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace zuz::com {

/// Several kinds of failure that repeat side by side (one per message type, say),
/// each folded by its own RepeatedFailureLog, so that one kind does not end the
/// run of another. Safe from any thread.
class RepeatedFailureLogs {
public:
    RepeatedFailureLogs(std::string name, ModuleId module, LogLevel level)
        : mName(std::move(name)), mModule(module), mLevel(level) {}

    void failed(const std::string& kind, const std::string& text);
    /// The failures of every kind are over (the connection came up).
    void succeeded();

private:
    const std::string mName;
    const ModuleId mModule;
    const LogLevel mLevel;
    std::mutex mMutex;
    std::map<std::string, std::unique_ptr<RepeatedFailureLog>> mByKind;
};

}  // namespace zuz::com
