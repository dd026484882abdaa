#pragma once

#include "messaging/payloads/DispatcherRecords.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace dispatcher {

/// The EFB states waiting to be sent: the latest of each type and subType.
class PendingEfbStates {
public:
    /// Inserts a copy, or takes over the new issue time and value; a "wx" state
    /// never goes back in time.
    void add(const zuz::com::AocEfbStateNotification& state);
    /// Holds a copy whole in place of the held one of its type and subType; a "wx" state never goes back in time.
    void replace(const zuz::com::AocEfbStateNotification& state);
    /// Puts back states taken earlier, each only where no state of its type and subType is held: a held one was
    /// made later.
    void restore(const std::vector<zuz::com::AocEfbStateNotification>& states);
    /// Removes each held state that equals one of these whole: put back from them, not made since.
    void removeEach(const std::vector<zuz::com::AocEfbStateNotification>& states);
    /// Copies of all held states, in key order.
    std::vector<zuz::com::AocEfbStateNotification> copyAll() const;
    void clear();
    bool isEmpty() const;
    /// All held states ordered by type then subType; nothing is held afterwards.
    std::vector<zuz::com::AocEfbStateNotification> takeAll();

private:
    mutable std::mutex mMutex;
    std::map<std::pair<std::string, std::string>, zuz::com::AocEfbStateNotification> mStates;
};

}  // namespace dispatcher
