#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace zuz::com {

/// One publication the broker has not confirmed yet.
struct UnconfirmedPublication {
    std::string correlationId;
    std::string typeText;
    /// A request: a reply to it may follow.
    bool isRequest = false;
    /// The broker returned it: no queue took it, whatever its confirmation says.
    bool returned = false;
    std::chrono::steady_clock::time_point sentAt;
};

/// The publications of one confirm-mode channel that await the broker's
/// acknowledgement, by delivery tag: the broker numbers a channel's
/// publications from 1 in the order they leave.
class PublicationLedger {
public:
    using Entries = std::vector<UnconfirmedPublication>;

    /// Records the next publication.
    void add(UnconfirmedPublication publication);
    /// Counts a publication that left but whose outcome nobody awaits.
    void skip();
    /// Marks the oldest publication with the correlation id that is not yet marked;
    /// false when there is none.
    bool markReturned(const std::string& correlationId);
    /// Removes and gives back the publication with the tag, or with multiple every
    /// one up to it.
    Entries settle(std::uint64_t tag, bool multiple);
    /// Removes and gives back the request with the correlation id, if it is there.
    Entries takeRequest(const std::string& correlationId);
    /// Removes and gives back those sent before the time, oldest first.
    Entries takeSentBefore(std::chrono::steady_clock::time_point time);
    /// Removes and gives back all, and numbers from 1 again: the channel is gone.
    Entries takeAll();
    std::size_t size() const;

private:
    mutable std::mutex mMutex;
    std::uint64_t mLastTag = 0;
    std::map<std::uint64_t, UnconfirmedPublication> mEntries;
};

}  // namespace zuz::com
