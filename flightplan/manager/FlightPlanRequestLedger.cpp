// The transitions of the crew's flight-plan request, each in one method, and the
// verdict on every reply that comes.

#include "flightplan/manager/FlightPlanRequestLedger.h"

#include <algorithm>

namespace fpln {

FlightPlanRequestLedger::State FlightPlanRequestLedger::state() const {
    if (!mOpen) {
        return State::NothingAsked;
    }
    return mOpen->cut ? State::WaitingForTheConnection : State::AwaitingThePlan;
}

std::optional<zuz::com::UniqueFlight> FlightPlanRequestLedger::flight() const {
    return mOpen ? std::optional<zuz::com::UniqueFlight>(mOpen->flight) : std::nullopt;
}

bool FlightPlanRequestLedger::crewAsks(const zuz::com::UniqueFlight& flight, std::int64_t now) {
    if (mOpen && mOpen->flight == flight) {
        // The plan of the same flight, asked again: whichever send's reply comes first is the plan the crew
        // wants, and a failure after it would tell them wrong.
        const bool waited = mOpen->cut;
        mOpen->cut = false;
        mOpen->since = now;
        mOpen->sentAt = now;
        ++mOpen->sends;
        return waited;
    }
    const bool waited = close(0, End::Replaced, now, 0);
    mOpen = OpenRequest{.flight = flight, .since = now, .sentAt = now, .cut = false, .sends = 1, .correlationIds = {}};
    return waited;
}

void FlightPlanRequestLedger::clientRefused() {
    // The sends of the same flight's earlier asks are still out.
    if (mOpen && mOpen->sends > 1) {
        --mOpen->sends;
    } else {
        mOpen.reset();
    }
}

std::optional<bool> FlightPlanRequestLedger::crewCancels(std::int64_t now, std::int64_t expiration) {
    if (!mOpen) {
        return std::nullopt;
    }
    return close(mOpen->sends, End::Cancelled, now, expiration);
}

void FlightPlanRequestLedger::sent(const std::string& correlationId,
                                   const std::optional<zuz::com::UniqueFlight>& flight) {
    if (correlationId.empty()) {
        return;
    }
    if (mOpen && (!flight || *flight == mOpen->flight)) {
        mOpen->correlationIds.push_back(correlationId);
    } else {
        rememberEndedSend(correlationId, End::EndedBeforeItWentOut);
    }
}

bool FlightPlanRequestLedger::connectionLost() {
    // A request already cut lost nothing more.
    if (!mOpen || mOpen->cut) {
        return false;
    }
    mOpen->cut = true;
    return true;
}

FlightPlanRequestLedger::Reconnect FlightPlanRequestLedger::connectionBack(std::int64_t now,
                                                                           std::int64_t askAgainWithin) {
    // One sent on this connection has its reply on the way.
    if (!mOpen || !mOpen->cut) {
        return Reconnect::Nothing;
    }
    if (now - mOpen->since > askAgainWithin) {
        // The cut send's reply went with its connection: none can come late.
        close(0, End::ReportedFailed, now, 0);
        return Reconnect::EndedTooLate;
    }
    mOpen->cut = false;
    mOpen->sentAt = now;
    ++mOpen->sends;
    return Reconnect::AskAgain;
}

void FlightPlanRequestLedger::askAgainRefused() { endOpen(End::ReportedFailed); }

bool FlightPlanRequestLedger::clientReportedFailure(std::int64_t now, std::int64_t expiration) {
    return close(mLateReplies, End::ReportedFailed, now, expiration);
}

bool FlightPlanRequestLedger::expireUnanswered(std::int64_t now, std::int64_t expiration) {
    // A cut request waits for the connection instead; its reply is not on its way.
    if (!mOpen || mOpen->cut || expiration <= 0 || now - mOpen->sentAt <= expiration) {
        return false;
    }
    close(mOpen->sends, End::ReportedFailed, now, expiration);
    return true;
}

FlightPlanRequestLedger::Reply FlightPlanRequestLedger::replyCame(const std::string& correlationId, std::int64_t now,
                                                                  std::int64_t expiration) {
    if (!correlationId.empty()) {
        // Told by its correlation, however late it comes: after a failure the crew was told of, a plan must
        // not replace theirs unsaid.
        if (const std::optional<End> end = endOfSend(correlationId)) {
            // Its send has replied: one reply fewer can still come without a correlation.
            mLateReplies = std::max(mLateReplies - 1, 0);
            return Reply{.verdict = Verdict::LateToAnEndedRequest, .end = *end, .waitOver = false};
        }
    }
    if (mOpen) {
        const bool waited = close(mOpen->sends - 1, End::Answered, now, expiration);
        return Reply{.verdict = Verdict::AnswersTheRequest, .end = End::Answered, .waitOver = waited};
    }
    // Only a reply that carries no correlation can be one of an ended request's by count; any other is
    // told by its correlation alone.
    if (correlationId.empty()) {
        if (mLateReplies > 0 && now <= mLateRepliesUntil) {
            --mLateReplies;
            return Reply{.verdict = Verdict::LateByCount, .end = End::Answered, .waitOver = false};
        }
        mLateReplies = 0;
    }
    return Reply{.verdict = Verdict::SentUnasked, .end = End::Answered, .waitOver = false};
}

void FlightPlanRequestLedger::managerStops() { mOpen.reset(); }

const char* FlightPlanRequestLedger::endText(End end) {
    switch (end) {
    case End::Answered: return "answered already";
    case End::ReportedFailed: return "reported failed";
    case End::Cancelled: return "cancelled";
    case End::Replaced: return "replaced by a request for another flight";
    case End::EndedBeforeItWentOut: return "ended before it went out";
    }
    return "ended";
}

bool FlightPlanRequestLedger::close(int lateReplies, End end, std::int64_t now, std::int64_t expiration) {
    const bool waited = mOpen && mOpen->cut;
    endOpen(end);
    mLateReplies = lateReplies;
    // A plan after the client's request expiration is one the ground service sent unasked.
    mLateRepliesUntil = lateReplies > 0 ? now + expiration : 0;
    return waited;
}

void FlightPlanRequestLedger::endOpen(End end) {
    if (mOpen) {
        for (const std::string& correlationId : mOpen->correlationIds) {
            rememberEndedSend(correlationId, end);
        }
    }
    mOpen.reset();
}

void FlightPlanRequestLedger::rememberEndedSend(const std::string& correlationId, End end) {
    mEndedSends.push_back(EndedSend{correlationId, end});
    while (mEndedSends.size() > kRememberedEndedSends) {
        mEndedSends.pop_front();
    }
}

std::optional<FlightPlanRequestLedger::End> FlightPlanRequestLedger::endOfSend(const std::string& correlationId) const {
    if (correlationId.empty()) {
        return std::nullopt;
    }
    const auto found = std::find_if(mEndedSends.rbegin(), mEndedSends.rend(), [&correlationId](const EndedSend& sent) {
        return sent.correlationId == correlationId;
    });
    return found == mEndedSends.rend() ? std::nullopt : std::optional<End>(found->end);
}

}  // namespace fpln
