// Where one of the AIRAC worker's requests to the ground service stands: one value, and every change of it a
// named step, so that whether a cycle is on its way, asked again or given up follows from one place.
#pragma once

#include "messaging/efb/RequestRefusal.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace nav {

/// Keeps which of its states one request (the availability check, or the download of the current or the next
/// cycle) is in, from the moment it is wanted until its reply is in place or it is given up. It keeps them
/// because the GUI's thread, the listeners, the EFB client's thread and the worker all ask and answer it:
/// one cycle must never be asked again while it still comes, nor taken when it comes after it was given up.
/// Any thread; each step is whole.
class AiracRequestState {
public:
    enum class State : std::uint8_t {
        /// Nothing asked, or the last request answered or given up.
        Idle,
        /// Wanted while the client could not send: sent at the next connection.
        Pending,
        /// Sent; its reply has not come.
        Awaited,
        /// The broker returned it, no ground service having taken it: tried again a little later.
        NotTaken,
        /// Its reply came and is being put in place.
        InHand,
        /// Its reply did not come in time: the crew was told, and the reply is dropped if it comes after all.
        GivenUp,
    };
    using Refusal = zuz::com::Refusal;
    /// What the clock does to it.
    enum class Due : std::uint8_t {
        Nothing,
        /// Its reply did not come within the expiration: given up.
        GivenUp,
        /// It is to be tried again now: pending.
        TryAgain,
    };

    State state() const;
    /// Wanted, awaited, tried again or being put in place: asking again would fetch the same data twice.
    bool underway() const;
    /// The same, for data of that type: data of another type is other data.
    bool underway(int airacType) const;
    bool isPending() const;
    /// When the sent request that is awaited went out, by the order of sending; none when none is awaited.
    std::optional<std::uint64_t> awaitedSending() const;
    /// When it was first sent, in seconds of the time source, for as long as its data is on its way: sent, tried
    /// again, awaiting the connection to be asked again, or being put in place. None when it is not, or was never
    /// sent.
    std::optional<std::int64_t> awaitedSince() const;
    /// When the clock next has something to do with it (see due), in seconds of the time source; none when not.
    std::optional<std::int64_t> dueAt(double expiration) const;

    /// The client cannot send now.
    void cannotSendYet();
    /// Sent at now, as the sending-th request. A try of one that was not taken keeps the time of its first
    /// refusal. Marked before the send, as its reply may come before the send returns.
    void sent(int airacType, std::int64_t now, std::uint64_t sending);
    /// The request just sent went out with this correlation id, which its reply carries back where the link
    /// gives one; an empty id gives nothing to tell its reply by.
    void sentAs(const std::string& correlationId);
    /// The connection is back. True when it lost the reply of one awaited, or cut the tries of one not taken:
    /// either is pending now, and its tries start afresh.
    bool connectionBack();
    /// The broker returned the request awaited; NotOut, and nothing changes, when none is awaited.
    Refusal returned(std::int64_t now);
    /// A reply came with this correlation id. False when it answers a request given up or one answered already,
    /// whatever came in between: it is dropped. A reply that carries no id is told by the count of replies owed.
    /// One that nothing asked for is taken, as the ground's own.
    bool replyCame(const std::string& correlationId);
    /// The reply is put in place, or refused.
    void done();
    /// Reads the clock: an awaited request whose reply has not come within the expiration is given up, and
    /// one not taken whose time to be tried again came is pending.
    Due due(std::int64_t now, double expiration);

private:
    void becomeIdle();
    /// The sends of the request that ends now can no longer be answered: their replies are dropped.
    void endSends();
    bool ended(const std::string& correlationId) const;

    mutable std::mutex mMutex;
    State mState = State::Idle;
    int mAiracType = -1;
    std::int64_t mSentAt = 0;
    /// The first send of the request under way: sends again after a refusal or a lost connection keep it.
    std::optional<std::int64_t> mFirstSentAt;
    std::uint64_t mSending = 0;
    std::int64_t mRefusedSince = 0;
    std::int64_t mAskAgainAt = 0;
    /// Replies still owed to requests sent: one for each, until it comes, is returned or the connection takes it.
    /// Only replies that carry no correlation id are told by it.
    std::uint32_t mOwed = 0;
    /// The correlation ids of the sends of the request under way: tries after a refusal and sends again after a
    /// lost connection ask the same, so the first reply to any of them answers it.
    std::vector<std::string> mSends;
    /// Ids of sends whose request ended (answered or given up), newest last: their replies are dropped.
    std::deque<std::string> mEnded;
    static constexpr std::size_t kEndedKept = 64;
};

}  // namespace nav
