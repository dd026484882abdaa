/*
 * Records what is posted to it instead of passing it on: each notify adds a type and content pair
 * at the end of a list and wakes the threads in waitFor. Queries scan that list under the same
 * mutex and return copies or counts, so they can run while other threads post. Registering a
 * listener has no effect and yields handle 0.
 */
#include "tests/support/RecordingNotifications.h"

#include <algorithm>

namespace kivtest {

int RecordingNotifications::registerListener(const std::string&, const Callback&) { return 0; }

void RecordingNotifications::unregister(const std::string&, int) {}

bool RecordingNotifications::notify(const std::string& type, const std::string& content) {
    {
        std::lock_guard lock(mMutex);
        mEntries.emplace_back(type, content);
    }
    // Done outside the locked block, so a woken thread does not run straight into a held mutex.
    mChanged.notify_all();
    return true;
}

std::vector<RecordingNotifications::Entry> RecordingNotifications::entries() const {
    std::lock_guard lock(mMutex);
    return mEntries;
}

std::vector<std::string> RecordingNotifications::contents(const std::string& type) const {
    std::lock_guard lock(mMutex);
    std::vector<std::string> out;
    for (const Entry& entry : mEntries) {
        if (entry.first == type) {
            out.push_back(entry.second);
        }
    }
    return out;
}

std::size_t RecordingNotifications::count(const std::string& type) const {
    std::lock_guard lock(mMutex);
    return static_cast<std::size_t>(
        std::count_if(mEntries.begin(), mEntries.end(), [&](const Entry& entry) { return entry.first == type; }));
}

bool RecordingNotifications::waitFor(const std::string& type, std::size_t wanted,
                                   std::chrono::milliseconds limit) const {
    std::unique_lock lock(mMutex);
    // The predicate recounts the entries under the lock at each wake-up, so posts of other types
    // do not end the wait. A clear during the wait lowers the count again.
    return mChanged.wait_for(lock, limit, [&] {
        return static_cast<std::size_t>(std::count_if(mEntries.begin(), mEntries.end(), [&](const Entry& entry) {
                   return entry.first == type;
               })) >= wanted;
    });
}

void RecordingNotifications::clear() {
    std::lock_guard lock(mMutex);
    mEntries.clear();
}

}  // namespace kivtest
