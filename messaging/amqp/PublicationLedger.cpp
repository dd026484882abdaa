/*
 * Pairs broker confirmations with the publications they settle by counting tags the way the broker
 * does. add and skip advance the same counter, so exactly one of them must be called for each
 * publication, in sending order, or later confirmations settle the wrong entries. Entries leave
 * through settle or one of the take methods, which move them out to the caller, and one mutex
 * guards both the counter and the map.
 */
#include "messaging/amqp/PublicationLedger.h"

#include <algorithm>
#include <utility>

namespace zuz::com {

void PublicationLedger::add(UnconfirmedPublication publication) {
    std::lock_guard<std::mutex> lock(mMutex);
    mEntries.emplace(++mLastTag, std::move(publication));
}

void PublicationLedger::skip() {
    std::lock_guard<std::mutex> lock(mMutex);
    ++mLastTag;
}

bool PublicationLedger::markReturned(const std::string& correlationId) {
    std::lock_guard<std::mutex> lock(mMutex);
    for (auto& [tag, publication] : mEntries) {
        // Entries may share an id: a second return then marks the next one in tag order. A marked
        // entry stays until it is settled or taken.
        if (!publication.returned && publication.correlationId == correlationId) {
            publication.returned = true;
            return true;
        }
    }
    return false;
}

PublicationLedger::Entries PublicationLedger::settle(std::uint64_t tag, bool multiple) {
    std::lock_guard<std::mutex> lock(mMutex);
    Entries settled;
    // With tags 1, 2 and 4 held, settling 3 gives back 1 and 2 with multiple, and nothing without
    // it, since both bounds then land on 4.
    const auto first = multiple ? mEntries.begin() : mEntries.lower_bound(tag);
    const auto last = mEntries.upper_bound(tag);
    for (auto it = first; it != last; ++it) settled.push_back(std::move(it->second));
    mEntries.erase(first, last);
    return settled;
}

PublicationLedger::Entries PublicationLedger::takeRequest(const std::string& correlationId) {
    std::lock_guard<std::mutex> lock(mMutex);
    Entries taken;
    const auto it = std::find_if(mEntries.begin(), mEntries.end(), [&](const auto& entry) {
        return entry.second.isRequest && entry.second.correlationId == correlationId;
    });
    if (it != mEntries.end()) {
        taken.push_back(std::move(it->second));
        mEntries.erase(it);
    }
    return taken;
}

PublicationLedger::Entries PublicationLedger::takeSentBefore(std::chrono::steady_clock::time_point time) {
    std::lock_guard<std::mutex> lock(mMutex);
    Entries overdue;
    // Tags follow the order of sending, so the overdue ones lead.
    auto it = mEntries.begin();
    for (; it != mEntries.end() && it->second.sentAt < time; ++it) overdue.push_back(std::move(it->second));
    mEntries.erase(mEntries.begin(), it);
    return overdue;
}

PublicationLedger::Entries PublicationLedger::takeAll() {
    std::lock_guard<std::mutex> lock(mMutex);
    Entries all;
    for (auto& [tag, publication] : mEntries) all.push_back(std::move(publication));
    mEntries.clear();
    mLastTag = 0;
    return all;
}

std::size_t PublicationLedger::size() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mEntries.size();
}

}  // namespace zuz::com
