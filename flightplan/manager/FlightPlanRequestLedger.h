// Where the crew's flight-plan request stands, and how every request that ended
// ended, so that a reply that comes too late never loads a plan behind the crew's
// back. The manager feeds it what happens (the crew asks or cancels, the client sends,
// the connection goes or comes back, the client or the clock gives up, a reply comes)
// and does what each transition answers: send, ask again, tell, load or drop.

#pragma once

#include "messaging/payloads/FlightRecords.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace fpln {

/// The crew's one open flight-plan request and the sends of the requests that ended.
/// It keeps each send's correlation id, by which a reply is told to be the open
/// request's or a late one to an ended request; and, for replies that carry no
/// correlation id, how many replies an ended request may still bring within the
/// client's request expiration. No lock and no clock of its own: the caller holds its
/// lock and passes the time, so every transition can be driven without a broker.
class FlightPlanRequestLedger {
public:
    /// Where the crew's request stands.
    enum class State {
        /// Nothing asked, or the last request has ended.
        NothingAsked,
        /// Sent on a live connection: its plan is on the way.
        AwaitingThePlan,
        /// The connection it went out on was lost, and its reply with it: asked again once it is back.
        WaitingForTheConnection,
    };

    /// How a request ended; a reply that comes to it afterwards is not loaded.
    /// Replaced: by a request for another flight.
    enum class End { Answered, ReportedFailed, Cancelled, Replaced, EndedBeforeItWentOut };

    /// What a reply is to the crew.
    enum class Verdict {
        /// The plan asked for: it is loaded, and the request has ended answered.
        AnswersTheRequest,
        /// A plan the ground service sent unasked: it is loaded.
        SentUnasked,
        /// The reply to a send of an ended request, told by its correlation id: dropped.
        LateToAnEndedRequest,
        /// A reply without a correlation id while an ended request may still bring one: dropped.
        /// A reply with a correlation id is never counted: it is told by its correlation alone.
        LateByCount,
    };

    /// What the connection coming back does to the request.
    enum class Reconnect {
        /// No request waited for it.
        Nothing,
        /// The request waited and is asked again now.
        AskAgain,
        /// The request waited too long to be of use: it has ended, reported failed.
        EndedTooLate,
    };

    /// How many sends of ended requests are remembered: many hours of a crew's requests.
    static constexpr std::size_t kRememberedEndedSends = 256;

    State state() const;
    /// The flight of the open request, or none.
    std::optional<zuz::com::UniqueFlight> flight() const;

    /// The crew asks for a flight's plan. For the flight of the open request it is one more
    /// send of that request, which any of its sends' replies answers; for another flight a new
    /// request opens in place of the open one, which ends replaced. True when the request
    /// before was waiting for the connection.
    bool crewAsks(const zuz::com::UniqueFlight& flight, std::int64_t now);
    /// The client did not take the crew's ask: that send did not go out.
    void clientRefused();
    /// The crew no longer wants the plan; none when nothing was asked, else whether the
    /// request was waiting for the connection.
    std::optional<bool> crewCancels(std::int64_t now, std::int64_t expiration);
    /// The client published a send for the flight (none: unreadable, taken for the open
    /// request's) under the correlation id. A send for another flight than the open
    /// request's belongs to a request that ended before it went out.
    void sent(const std::string& correlationId, const std::optional<zuz::com::UniqueFlight>& flight);

    /// The connection is lost; true when the request's reply went with it and it now waits.
    bool connectionLost();
    Reconnect connectionBack(std::int64_t now, std::int64_t askAgainWithin);
    /// The client did not take the request asked again: it ends reported failed.
    void askAgainRefused();
    /// The client reported a send failed; true when the request was waiting for the connection.
    bool clientReportedFailure(std::int64_t now, std::int64_t expiration);
    /// True when the request had no reply within the expiration from its last send: it
    /// has ended, reported failed. A request waiting for the connection does not expire.
    bool expireUnanswered(std::int64_t now, std::int64_t expiration);

    struct Reply {
        Verdict verdict = Verdict::SentUnasked;
        /// For LateToAnEndedRequest: how its request ended.
        End end = End::Answered;
        /// It answered a request that waited for the connection.
        bool waitOver = false;
    };
    /// A reply with its correlation id (empty: it carries none).
    Reply replyCame(const std::string& correlationId, std::int64_t now, std::int64_t expiration);

    /// The manager stops: the open request is dropped; no reply can reach it any more.
    void managerStops();

    static const char* endText(End end);

private:
    /// The flight-plan request that awaits its reply.
    struct OpenRequest {
        zuz::com::UniqueFlight flight;
        /// When the crew asked.
        std::int64_t since = 0;
        /// The last send: the reply is awaited from then for the client's request expiration.
        std::int64_t sentAt = 0;
        /// The connection it went out on was lost since: its reply went with it.
        bool cut = false;
        /// How often it was sent: each send may still bring a reply.
        int sends = 1;
        /// The correlation ids of its sends, as far as the client has told them.
        std::vector<std::string> correlationIds;
    };
    /// One send of an ended request, by the correlation id that its reply carries.
    struct EndedSend {
        std::string correlationId;
        End end = End::Answered;
    };

    /// Ends the open request; true when it was waiting for the connection.
    bool close(int lateReplies, End end, std::int64_t now, std::int64_t expiration);
    /// Ends the open request and remembers its sends.
    void endOpen(End end);
    void rememberEndedSend(const std::string& correlationId, End end);
    /// How the request of that send ended; none when it is not one of an ended request.
    std::optional<End> endOfSend(const std::string& correlationId) const;

    std::optional<OpenRequest> mOpen;
    /// Replies still possible to the last ended request, for those that come without a correlation id.
    int mLateReplies = 0;
    /// Until then a reply without a correlation id may be one of those; after it, one is a plan sent
    /// unasked: a send's reply queue may have gone with the broker, and its reply never come.
    std::int64_t mLateRepliesUntil = 0;
    /// The sends of the last ended requests, oldest first, at most kRememberedEndedSends.
    std::deque<EndedSend> mEndedSends;
};

}  // namespace fpln
