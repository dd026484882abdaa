/*
 * Keeps posted notifications as pairs of type and content, in posting order, for tests to read,
 * count or await. One mutex guards the list; notify appends under it, then wakes waiters, which
 * recount the list themselves. Listeners are not kept: registering returns 0 and no callback is
 * run.
 */
#include "tests/support/NotificationRecorder.h"

#include <algorithm>

namespace kivtest {

int NotificationRecorder::registerListener(const std::string&, const Callback&) { return 0; }

void NotificationRecorder::unregister(const std::string&, int) {}

bool NotificationRecorder::notify(const std::string& type, const std::string& content) {
    {
        std::lock_guard lock(mMutex);
        mEntries.emplace_back(type, content);
    }
    mChanged.notify_all();
    return true;
}

std::vector<NotificationRecorder::Entry> NotificationRecorder::entries() const {
    // The lock is held until the copy is made, so the caller gets a snapshot that later posts do
    // not change.
    std::lock_guard lock(mMutex);
    return mEntries;
}

std::vector<std::string> NotificationRecorder::contents(const std::string& type) const {
    std::lock_guard lock(mMutex);
    std::vector<std::string> out;
    for (const Entry& entry : mEntries) {
        if (entry.first == type) {
            out.push_back(entry.second);
        }
    }
    return out;
}

std::size_t NotificationRecorder::count(const std::string& type) const {
    std::lock_guard lock(mMutex);
    return static_cast<std::size_t>(
        std::count_if(mEntries.begin(), mEntries.end(), [&](const Entry& entry) { return entry.first == type; }));
}

bool NotificationRecorder::waitFor(const std::string& type, std::size_t wanted,
                                   std::chrono::milliseconds limit) const {
    std::unique_lock lock(mMutex);
    // The count is checked before sleeping, so notifications posted earlier satisfy the wait too.
    // At the limit the result is false if fewer than wanted are there.
    return mChanged.wait_for(lock, limit, [&] {
        return static_cast<std::size_t>(std::count_if(mEntries.begin(), mEntries.end(), [&](const Entry& entry) {
                   return entry.first == type;
               })) >= wanted;
    });
}

void NotificationRecorder::clear() {
    std::lock_guard lock(mMutex);
    mEntries.clear();
}

}  // namespace kivtest
