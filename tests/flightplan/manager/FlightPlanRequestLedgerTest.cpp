// The crew's flight-plan request through every transition, without a client or a
// broker: each case is what happens in order, what the manager is told to do, and
// where the request then stands.

#include "flightplan/manager/FlightPlanRequestLedger.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fpln {
namespace {

using State = FlightPlanRequestLedger::State;

// Seconds a request may stay unanswered. The limit itself still counts as in time: asked at 0, a
// request is open at 120 and fails at 121.
constexpr std::int64_t kExpiration = 120;
// Seconds after which a cut request is no longer sent again. In the table a connection back at 550
// leads to a new send, one back at 601 to a failure.
constexpr std::int64_t kAskAgainWithin = 600;

// Each value stands for one call on the ledger, made by apply. ClientRefuses follows an ask by the
// crew, while AskAgainRefused follows the new send after a reconnect; the two leave different
// states behind.
enum class Event {
    CrewAsks,
    ClientRefuses,
    CrewCancels,
    Sent,
    ConnectionLost,
    ConnectionBack,
    AskAgainRefused,
    ClientReportsFailure,
    ExpiryCheck,
    ReplyCame,
};

// The table fills the fields by position, so their order here must match the rows of kCases.
struct Step {
    Event event;
    /// CrewAsks: the flight; Sent: "correlation id/flight" ("?" for a flight that cannot be read);
    /// ReplyCame: the correlation id (empty: none).
    std::string subject;
    /// Seconds from the start.
    std::int64_t at = 0;
    /// What the manager is told to do.
    std::string told;
    // The state is compared after the event was applied, so it is the result of this step and the
    // starting point of the next.
    State after = State::NothingAsked;
};

// The steps of a case run in order on one ledger, so each depends on the ones before it. The name
// appears in the trace of a failed check.
struct Case {
    const char* name;
    std::vector<Step> steps;
};

// Date, time and airport are the same for every id, so two flights are equal exactly when their
// ids are.
zuz::com::UniqueFlight flightNamed(const std::string& id) { return {id, "2026-12-12", "0930", "EDDF"}; }

// Several ledger calls report whether they ended a wait for the connection. The suffix makes that
// visible in the table, so "send" becomes "send, wait over" when the crew asks during a cut.
std::string waitOver(bool waited, const std::string& text) { return waited ? text + ", wait over" : text; }

// Makes the one ledger call an event stands for and turns its result into the text a step expects.
// Calls whose outcome shows only in the state give a fixed text, "-" or, for AskAgainRefused,
// "failed"; for those steps the check of the state is the one that counts.
std::string apply(FlightPlanRequestLedger& ledger, const Step& step) {
    using Reconnect = FlightPlanRequestLedger::Reconnect;
    using Verdict = FlightPlanRequestLedger::Verdict;
    switch (step.event) {
    case Event::CrewAsks: return waitOver(ledger.crewAsks(flightNamed(step.subject), step.at), "send");
    case Event::ClientRefuses: ledger.clientRefused(); return "-";
    case Event::CrewCancels: {
        // An empty optional means that no request was open to cancel. Otherwise the value tells
        // whether the cancelled request was waiting for the connection.
        const std::optional<bool> waited = ledger.crewCancels(step.at, kExpiration);
        return waited ? waitOver(*waited, "cancelled") : "nothing";
    }
    case Event::Sent: {
        // The subject is cut at the slash: "c1/XY1" gives the id "c1" and the flight "XY1". A Sent
        // step needs the slash, because without it both parts would be the whole text.
        const std::string correlationId = step.subject.substr(0, step.subject.find('/'));
        const std::string flight = step.subject.substr(step.subject.find('/') + 1);
        // A flight that cannot be read is passed as no flight at all. The table expects such a
        // send to count for the request that is open at that moment.
        ledger.sent(correlationId, flight == "?" ? std::nullopt : std::optional(flightNamed(flight)));
        return "-";
    }
    // True only when this loss put a request into the waiting state. A second loss in a row finds
    // it waiting already and changes nothing.
    case Event::ConnectionLost: return ledger.connectionLost() ? "waiting" : "nothing";
    case Event::ConnectionBack:
        // The ledger only decides; sending again or reporting the failure is left to the caller,
        // which is why the answer is an instruction and not an action.
        switch (ledger.connectionBack(step.at, kAskAgainWithin)) {
        case Reconnect::Nothing: return "nothing";
        case Reconnect::AskAgain: return "ask again";
        case Reconnect::EndedTooLate: return "failed";
        }
        // Reached only for a value outside the cases above. No step expects "?", so such a value
        // fails its step.
        return "?";
    // The ledger returns nothing here, so the text is fixed and the state NothingAsked is what
    // proves the request ended.
    case Event::AskAgainRefused: ledger.askAgainRefused(); return "failed";
    case Event::ClientReportsFailure: return waitOver(ledger.clientReportedFailure(step.at, kExpiration), "ended");
    case Event::ExpiryCheck: return ledger.expireUnanswered(step.at, kExpiration) ? "failed" : "nothing";
    case Event::ReplyCame: {
        // The expiration goes along because a reply without a correlation id can only be judged by
        // how many replies are still owed and for how long.
        const FlightPlanRequestLedger::Reply reply = ledger.replyCame(step.subject, step.at, kExpiration);
        switch (reply.verdict) {
        case Verdict::AnswersTheRequest: return waitOver(reply.waitOver, "load");
        case Verdict::SentUnasked: return "load unasked";
        // The reason recorded when the request ended goes into the text, so the table tells apart
        // cancelled, replaced, failed and answered requests.
        case Verdict::LateToAnEndedRequest: return std::string("drop: ") + FlightPlanRequestLedger::endText(reply.end);
        case Verdict::LateByCount: return "drop: late";
        }
        return "?";
    }
    }
    return "?";
}

constexpr State kNone = State::NothingAsked;
constexpr State kAwaiting = State::AwaitingThePlan;
constexpr State kWaiting = State::WaitingForTheConnection;

// With correlation ids a reply is matched to its send. In the first case c1 goes out at 0, the cut
// at 10 leads to c2 at 20, c2 loads at 30 and c1 is dropped at 31. Without ids, replies are
// counted: in the second case two sends are owed two replies, so the one at 30 loads, the one at
// 31 is dropped as late and the one at 32 must be a plan sent unasked. Times past the expiration
// end that counting, but a known correlation id is dropped however late it comes.
const std::vector<Case> kCases = {
    {"a request cut and asked again loads its plan once",
     {{Event::CrewAsks, "XY1", 0, "send", kAwaiting},
      {Event::Sent, "c1/XY1", 0, "-", kAwaiting},
      {Event::ConnectionLost, "", 10, "waiting", kWaiting},
      {Event::ConnectionLost, "", 11, "nothing", kWaiting},
      {Event::ConnectionBack, "", 20, "ask again", kAwaiting},
      {Event::ConnectionBack, "", 21, "nothing", kAwaiting},
      {Event::Sent, "c2/XY1", 20, "-", kAwaiting},
      {Event::ReplyCame, "c2", 30, "load", kNone},
      {Event::ReplyCame, "c1", 31, "drop: answered already", kNone}}},
    {"replies without a correlation id are told by count within the expiration",
     {{Event::CrewAsks, "XY1", 0, "send", kAwaiting},
      {Event::ConnectionLost, "", 10, "waiting", kWaiting},
      {Event::ConnectionBack, "", 20, "ask again", kAwaiting},
      {Event::ReplyCame, "", 30, "load", kNone},
      {Event::ReplyCame, "", 31, "drop: late", kNone},
      {Event::ReplyCame, "", 32, "load unasked", kNone}}},
    {"a plan sent unasked under a correlation id is never taken for a late reply by count",
     {{Event::CrewAsks, "XY1", 0, "send", kAwaiting},
      {Event::Sent, "c1/XY1", 0, "-", kAwaiting},
      {Event::ConnectionLost, "", 10, "waiting", kWaiting},
      {Event::ConnectionBack, "", 20, "ask again", kAwaiting},
      {Event::ReplyCame, "", 30, "load", kNone},
      {Event::ReplyCame, "ground-push", 31, "load unasked", kNone},
      {Event::ReplyCame, "", 32, "drop: late", kNone}}},
    {"a plan sent unasked after the expiration loads although a late reply was possible",
     {{Event::CrewAsks, "XY1", 0, "send", kAwaiting},
      {Event::ConnectionLost, "", 10, "waiting", kWaiting},
      {Event::ConnectionBack, "", 20, "ask again", kAwaiting},
      {Event::ReplyCame, "", 30, "load", kNone},
      {Event::ReplyCame, "", 30 + kExpiration + 1, "load unasked", kNone}}},
    {"a request left unanswered fails after the expiration and its reply is dropped however late",
     {{Event::CrewAsks, "XY1", 0, "send", kAwaiting},
      {Event::Sent, "c1/XY1", 0, "-", kAwaiting},
      {Event::ExpiryCheck, "", kExpiration, "nothing", kAwaiting},
      {Event::ExpiryCheck, "", kExpiration + 1, "failed", kNone},
      {Event::ExpiryCheck, "", kExpiration + 2, "nothing", kNone},
      {Event::ReplyCame, "c1", 100 * kExpiration, "drop: reported failed", kNone},
      {Event::ReplyCame, "", 100 * kExpiration, "load unasked", kNone}}},
    {"a request waiting for the connection does not expire, and counts from its send again",
     {{Event::CrewAsks, "XY1", 0, "send", kAwaiting},
      {Event::ConnectionLost, "", 1, "waiting", kWaiting},
      {Event::ExpiryCheck, "", 500, "nothing", kWaiting},
      {Event::ConnectionBack, "", 550, "ask again", kAwaiting},
      {Event::ExpiryCheck, "", 550 + kExpiration, "nothing", kAwaiting},
      {Event::ExpiryCheck, "", 551 + kExpiration, "failed", kNone}}},
    {"a request cut too long ago fails when the connection is back",
     {{Event::CrewAsks, "XY1", 0, "send", kAwaiting},
      {Event::ConnectionLost, "", 1, "waiting", kWaiting},
      {Event::ConnectionBack, "", kAskAgainWithin + 1, "failed", kNone},
      {Event::ConnectionBack, "", kAskAgainWithin + 2, "nothing", kNone}}},
    {"a request asked again that the client does not take fails",
     {{Event::CrewAsks, "XY1", 0, "send", kAwaiting},
      {Event::ConnectionLost, "", 1, "waiting", kWaiting},
      {Event::ConnectionBack, "", 2, "ask again", kAwaiting},
      {Event::AskAgainRefused, "", 2, "failed", kNone}}},
    {"cancelled while waiting for the connection: the wait ends and it is not asked again",
     {{Event::CrewAsks, "XY1", 0, "send", kAwaiting},
      {Event::Sent, "c1/XY1", 0, "-", kAwaiting},
      {Event::ConnectionLost, "", 1, "waiting", kWaiting},
      {Event::CrewCancels, "", 2, "cancelled, wait over", kNone},
      {Event::CrewCancels, "", 3, "nothing", kNone},
      {Event::ConnectionBack, "", 4, "nothing", kNone},
      {Event::ReplyCame, "c1", 5, "drop: cancelled", kNone},
      // Its one send has replied: a reply without a correlation id now is one sent unasked.
      {Event::ReplyCame, "", 6, "load unasked", kNone}}},
    {"a request for another flight replaces the open one, whose reply is dropped",
     {{Event::CrewAsks, "XY1", 0, "send", kAwaiting},
      {Event::Sent, "c1/XY1", 0, "-", kAwaiting},
      {Event::CrewAsks, "XY2", 5, "send", kAwaiting},
      {Event::Sent, "c2/XY2", 5, "-", kAwaiting},
      {Event::ReplyCame, "c1", 6, "drop: replaced by a request for another flight", kAwaiting},
      {Event::ReplyCame, "c2", 7, "load", kNone}}},
    {"the same flight asked again is one request: the first reply answers it, and it does not fail after",
     {{Event::CrewAsks, "XY1", 0, "send", kAwaiting},
      {Event::Sent, "c1/XY1", 0, "-", kAwaiting},
      {Event::CrewAsks, "XY1", 60, "send", kAwaiting},
      {Event::Sent, "c2/XY1", 60, "-", kAwaiting},
      {Event::ExpiryCheck, "", 60 + kExpiration, "nothing", kAwaiting},
      {Event::ReplyCame, "c1", 61 + kExpiration - 1, "load", kNone},
      {Event::ExpiryCheck, "", 61 + kExpiration, "nothing", kNone},
      {Event::ReplyCame, "c2", 62 + kExpiration, "drop: answered already", kNone}}},
    {"the same flight asked again and never answered fails once, counted from the last ask",
     {{Event::CrewAsks, "XY1", 0, "send", kAwaiting},
      {Event::CrewAsks, "XY1", 60, "send", kAwaiting},
      {Event::ExpiryCheck, "", 60 + kExpiration, "nothing", kAwaiting},
      {Event::ExpiryCheck, "", 61 + kExpiration, "failed", kNone},
      {Event::ReplyCame, "", 62 + kExpiration, "drop: late", kNone},
      {Event::ReplyCame, "", 63 + kExpiration, "drop: late", kNone},
      {Event::ReplyCame, "", 64 + kExpiration, "load unasked", kNone}}},
    {"the same flight asked again while waiting for the connection ends the wait",
     {{Event::CrewAsks, "XY1", 0, "send", kAwaiting},
      {Event::ConnectionLost, "", 1, "waiting", kWaiting},
      {Event::CrewAsks, "XY1", 2, "send, wait over", kAwaiting},
      {Event::ConnectionBack, "", 3, "nothing", kAwaiting}}},
    {"an ask again that the client does not take leaves the earlier send awaited",
     {{Event::CrewAsks, "XY1", 0, "send", kAwaiting},
      {Event::Sent, "c1/XY1", 0, "-", kAwaiting},
      {Event::CrewAsks, "XY1", 1, "send", kAwaiting},
      {Event::ClientRefuses, "", 1, "-", kAwaiting},
      {Event::ReplyCame, "c1", 2, "load", kNone},
      {Event::ReplyCame, "", 3, "load unasked", kNone}}},
    {"a send reported after its request was replaced belongs to the ended request",
     {{Event::CrewAsks, "XY1", 0, "send", kAwaiting},
      {Event::CrewAsks, "XY2", 1, "send", kAwaiting},
      {Event::Sent, "c1/XY1", 1, "-", kAwaiting},
      {Event::Sent, "c2/?", 1, "-", kAwaiting},
      {Event::ReplyCame, "c1", 2, "drop: ended before it went out", kAwaiting},
      {Event::ReplyCame, "c2", 3, "load", kNone}}},
    {"a request for another flight ends the wait of the one cut",
     {{Event::CrewAsks, "XY1", 0, "send", kAwaiting},
      {Event::ConnectionLost, "", 1, "waiting", kWaiting},
      {Event::CrewAsks, "XY2", 2, "send, wait over", kAwaiting}}},
    {"a request the client does not take awaits nothing",
     {{Event::CrewAsks, "XY1", 0, "send", kAwaiting},
      {Event::ClientRefuses, "", 0, "-", kNone},
      {Event::ExpiryCheck, "", kExpiration + 1, "nothing", kNone},
      {Event::ReplyCame, "", 2, "load unasked", kNone}}},
    {"a failure the client reports ends the request and the wait",
     {{Event::CrewAsks, "XY1", 0, "send", kAwaiting},
      {Event::Sent, "c1/XY1", 0, "-", kAwaiting},
      {Event::ConnectionLost, "", 1, "waiting", kWaiting},
      {Event::ClientReportsFailure, "", 2, "ended, wait over", kNone},
      {Event::ConnectionBack, "", 3, "nothing", kNone},
      {Event::ReplyCame, "c1", 4, "drop: reported failed", kNone}}},
    {"a reply under a correlation id of no request of this client answers the open one",
     {{Event::CrewAsks, "XY1", 0, "send", kAwaiting},
      {Event::ReplyCame, "ground-push", 1, "load", kNone},
      {Event::ReplyCame, "ground-push-2", 2, "load unasked", kNone}}},
};

// Runs each case from a fresh ledger and checks both the instruction and the state after each
// step.
TEST(FlightPlanRequestLedgerTest, EveryTransitionTellsWhatToDoAndWhereTheRequestStands) {
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.name);
        // A new ledger for each case keeps remembered sends and owed replies of one case out of
        // the next.
        FlightPlanRequestLedger ledger;
        EXPECT_EQ(ledger.state(), kNone);
        for (std::size_t index = 0; index < test.steps.size(); ++index) {
            const Step& step = test.steps[index];
            // Steps are numbered from 1 in the trace, so "step 1" is the first row of the case.
            SCOPED_TRACE("step " + std::to_string(index + 1));
            // The event must be applied before the state is read. A mismatch does not stop the
            // case, so later failures in the same trace can be consequences of the first.
            EXPECT_EQ(apply(ledger, step), step.told);
            EXPECT_EQ(ledger.state(), step.after);
        }
    }
}

// Covers what the table cannot show: the flight kept with the open request, and the bound on how
// many ended sends are remembered.
TEST(FlightPlanRequestLedgerTest, TheOpenRequestKeepsItsFlightAndTheOldestEndedSendsAreForgotten) {
    FlightPlanRequestLedger ledger;
    EXPECT_FALSE(ledger.flight());
    ledger.crewAsks(flightNamed("XY1"), 0);
    EXPECT_EQ(ledger.flight(), flightNamed("XY1"));
    // Stopping the manager drops the open request, so its flight is gone too.
    ledger.managerStops();
    EXPECT_FALSE(ledger.flight());

    // The loop runs one time more than the ledger remembers. No request is open and the flight is
    // "GONE", so each send belongs to an ended request; the last one pushes out c0 and leaves c1
    // as the oldest.
    for (std::size_t index = 0; index <= FlightPlanRequestLedger::kRememberedEndedSends; ++index) {
        ledger.sent("c" + std::to_string(index), flightNamed("GONE"));
    }
    ledger.crewAsks(flightNamed("XY1"), 0);
    // A forgotten id looks like one that never belonged to this client, and such a reply answers
    // the open request.
    EXPECT_EQ(ledger.replyCame("c0", 1, kExpiration).verdict, FlightPlanRequestLedger::Verdict::AnswersTheRequest)
        << "forgotten: taken for the open request's";
    // c1 is still remembered, which shows that exactly one send was pushed out and not more.
    EXPECT_EQ(ledger.replyCame("c1", 2, kExpiration).verdict, FlightPlanRequestLedger::Verdict::LateToAnEndedRequest);
}

}  // namespace
}  // namespace fpln
