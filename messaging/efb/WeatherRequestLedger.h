#pragma once

// Where each weather request the crew made stands between its asking and its last reply: out, cut with
// the connection, refused for want of a ground service, or waiting for the connection. The client sends
// and receives; this ledger keeps the states, and every move between them is one of its methods.

#include "messaging/efb/PendingRequest.h"
#include "messaging/efb/RequestRefusal.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zuz::com {

/// The weather requests asked and not finished with, by the state each one is in. Out ones are keyed by
/// their correlation id, and their expected and received replies are summed, as the download's progress is
/// that sum; the waiting ones (cut, refused, waiting for the connection) are kept in the order they began
/// to wait, and those taken to be asked again are counted as on their way until they are out again, so
/// that the download never looks over while one of them still comes. A request leaves only when it is
/// answered, complete in the store, timed out or given up (then the client reports it failed once no other
/// one still brings weather), or merged into a later one; never dropped for another one. Not synchronised:
/// the client holds its pending mutex around every call.
class WeatherRequestLedger {
public:
    using Refusal = com::Refusal;

    static constexpr std::int64_t kRefusedRetrySeconds = com::kRefusedRetrySeconds;
    static constexpr std::int64_t kRefusedRetryLimitSeconds = com::kRefusedRetryLimitSeconds;
    /// Seconds without a late reply to a cut request, once the connection is back, before it is asked again.
    static constexpr std::int64_t kLateReplyPauseSeconds = 10;

    // ---- out
    /// The request went out; a reused correlation id takes its old entry's place.
    void sent(const PendingRequest& request);
    /// The out request with that correlation id; null when none is out.
    PendingRequest* out(const std::string& correlationId);
    /// The frames of each text product a reply carries, as textFramesOfReply reads them.
    using TextFrames = std::map<std::string, std::int32_t>;
    /// A reply to an out request came.
    void replyCame(PendingRequest& request, std::int64_t now, const TextFrames& textFrames = {});
    /// A late reply to a cut request came; the request counted, or null when none waiting has that correlation id.
    const PendingRequest* lateReplyCame(const std::string& correlationId, std::int64_t now,
                                        const TextFrames& textFrames = {});
    /// The out request is done with: answered, complete in the store or timed out. False when not out.
    bool finished(const std::string& correlationId);
    /// No reply to the out request can come and it is not asked again. False when not out.
    bool givenUp(const std::string& correlationId) { return finished(correlationId); }

    // ---- cut, refused, waiting for the connection
    /// The connection is lost: every out request of some frame is cut, and the refused ones get their tries
    /// afresh at the reconnect. Gives back how many were cut.
    std::size_t connectionLost(std::int64_t now);
    /// One out request was lost with its connection. False when it is not out or waits for nothing.
    bool lostWithTheConnection(const std::string& correlationId, std::int64_t now);
    /// A cut request asked again did not get through on a working connection: cut again. False when it is
    /// not out or was never cut (a fresh one not delivered was refused, not cut).
    bool askedAgainDidNotGetThrough(const std::string& correlationId, std::int64_t now);
    /// The broker did not take the out request (cause: why): it waits to be tried again, until it has been refused
    /// long enough. Other refused ones that wait are asked with the newest of them, their frames merged in: never
    /// dropped. A request refused for the first time while a refusal lasts (an automatic update) joins it: its
    /// tries are bounded from the refusal's start, so that a refusal of every request still ends in its give-up.
    Refusal refused(const std::string& correlationId, std::int64_t now, const std::string& cause = std::string());
    /// The broker took a weather request: whatever refused them before is over, and the next refusal is a new one.
    void takenByTheBroker() { mRefusalSince = 0; }
    /// A request made while the connection is still coming waits for it. An earlier one that still waits
    /// for it is asked with this one, its frames merged in, so that an outage neither piles up the periodic
    /// requests nor drops what the crew asked first (a one-off airport request, say). Gives back how many
    /// were merged.
    std::size_t waitForTheConnection(PendingRequest request);
    /// The waiting requests due to be asked now, taken out and counted as on their way. connected: the
    /// client is ready; while it is not, nothing is due and a cut one's wait for late replies starts again.
    std::vector<PendingRequest> takeDue(std::int64_t now, bool connected);
    /// A request taken to be asked again found the connection lost meanwhile: it waits for the next one.
    void keptForTheNextConnection(PendingRequest request);
    /// A request counted as on its way is out again, or was not asked again after all.
    void onItsWayEnded();

    /// Leaves out of what a request taken to be asked again still misses each text product all of whose frames
    /// it asked came, whatever the store holds of them; gives back the names left out.
    static std::vector<std::string> leaveOutTextThatCame(const PendingRequest& request, WxDescriptor& missing);
    /// The request as it would have been asked `seconds` later: the frames of gridded products moved on by that
    /// much, the window of a text product reaching that much further from the same start. A request waits with
    /// the times of the moment it was built; asked as they were after a forecast window has ended, it would bring
    /// the window gone by.
    static WxDescriptor movedOn(const WxDescriptor& request, std::int64_t seconds);
    /// The replies a request awaits: one with the "single" policy, otherwise one per frame.
    static std::int32_t expectedReplies(const WxDescriptor& request, const std::string& policy);

    // ---- what the ledger holds
    std::size_t outCount() const { return mOut.size(); }
    std::size_t waitingCount() const { return mWaiting.size(); }
    /// Requests out, waiting or on their way, less `ownOnItsWay` of those on their way.
    std::size_t stillAsked(std::int32_t ownOnItsWay) const;
    /// Some request waits or is on its way, though none may be out.
    bool waitingOrOnItsWay() const { return !mWaiting.empty() || mOnItsWay > 0; }
    std::int32_t expectedTotal() const { return mExpectedTotal; }
    std::int32_t receivedTotal() const { return mReceivedTotal; }
    const std::map<std::string, PendingRequest>& outRequests() const { return mOut; }
    /// The states of the out requests, then of the waiting ones in their order.
    std::vector<WeatherRequestState> states() const;

private:
    void erase(std::map<std::string, PendingRequest>::iterator entry);
    /// Moves a request that lost its connection among the waiting ones; false when it waits for no frame.
    bool cut(PendingRequest request, std::int64_t now);
    void refusalsEndWithTheConnection();
    /// Moves a request among the waiting ones. Those that wait in its state are asked with the newest of them,
    /// their frames merged in as made when it was; gives back how many were merged. One without its request as
    /// built waits alone.
    std::size_t wait(PendingRequest request);
    static void mergeInto(WxDescriptor& into, const WxDescriptor& from);
    /// One window of a text product in place of several.
    static void joinTextWindows(WxProductIssues& windows);

    /// Weather came: a refusal is over.
    void weatherCame();

    std::map<std::string, PendingRequest> mOut;
    /// When the refusal that the refused requests share began; 0 when none lasts.
    std::int64_t mRefusalSince = 0;
    std::vector<PendingRequest> mWaiting;
    std::int32_t mOnItsWay = 0;
    std::int32_t mExpectedTotal = 0;
    std::int32_t mReceivedTotal = 0;
};

}  // namespace zuz::com
