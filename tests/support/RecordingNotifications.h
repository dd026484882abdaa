#pragma once

#include "framework/notifications/INotificationManager.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace kivtest {

/// A notification manager that records every notification posted to it, in order.
class RecordingNotifications final : public zuz::INotificationManager {
public:
    using Entry = std::pair<std::string, std::string>;

    int registerListener(const std::string& name, const Callback& callback) override;
    void unregister(const std::string& name, int handle) override;
    bool notify(const std::string& type, const std::string& content) override;

    std::vector<Entry> entries() const;
    /// Only the entries of one type, their contents in order.
    std::vector<std::string> contents(const std::string& type) const;
    std::size_t count(const std::string& type) const;
    /// Waits (bounded) until count notifications of the type were posted.
    bool waitFor(const std::string& type, std::size_t count,
                 std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) const;
    void clear();

private:
    mutable std::mutex mMutex;
    mutable std::condition_variable mChanged;
    std::vector<Entry> mEntries;
};

}  // namespace kivtest
