#include "navdata/airac/AiracRequestState.h"

#include <algorithm>

namespace nav {

AiracRequestState::State AiracRequestState::state() const {
    std::lock_guard lock(mMutex);
    return mState;
}

bool AiracRequestState::underway() const {
    std::lock_guard lock(mMutex);
    return mState != State::Idle && mState != State::GivenUp;
}

bool AiracRequestState::underway(int airacType) const {
    std::lock_guard lock(mMutex);
    const bool onItsWay = mState == State::Awaited || mState == State::NotTaken || mState == State::InHand;
    return onItsWay && mAiracType == airacType;
}

bool AiracRequestState::isPending() const {
    std::lock_guard lock(mMutex);
    return mState == State::Pending;
}

std::optional<std::uint64_t> AiracRequestState::awaitedSending() const {
    std::lock_guard lock(mMutex);
    if (mState != State::Awaited) {
        return std::nullopt;
    }
    return mSending;
}

std::optional<std::int64_t> AiracRequestState::awaitedSince() const {
    std::lock_guard lock(mMutex);
    if (mState == State::Idle || mState == State::GivenUp) {
        return std::nullopt;
    }
    return mFirstSentAt;
}

std::optional<std::int64_t> AiracRequestState::dueAt(double expiration) const {
    std::lock_guard lock(mMutex);
    switch (mState) {
    case State::Awaited:
        // The first whole second past it: given up only once more than the expiration has passed.
        return mSentAt + static_cast<std::int64_t>(expiration) + 1;
    case State::NotTaken:
        return mAskAgainAt;
    default:
        return std::nullopt;
    }
}

void AiracRequestState::cannotSendYet() {
    std::lock_guard lock(mMutex);
    mState = State::Pending;
}

void AiracRequestState::sent(int airacType, std::int64_t now, std::uint64_t sending) {
    std::lock_guard lock(mMutex);
    mState = State::Awaited;
    ++mOwed;
    mAiracType = airacType;
    mSentAt = now;
    if (!mFirstSentAt) {
        mFirstSentAt = now;
    }
    mSending = sending;
}

bool AiracRequestState::connectionBack() {
    std::lock_guard lock(mMutex);
    mRefusedSince = 0;
    mOwed = 0;
    if (mState != State::Awaited && mState != State::NotTaken) {
        return false;
    }
    mState = State::Pending;
    return true;
}

void AiracRequestState::sentAs(const std::string& correlationId) {
    if (correlationId.empty()) {
        return;
    }
    std::lock_guard lock(mMutex);
    if (mState == State::Pending || mState == State::Awaited || mState == State::NotTaken) {
        mSends.push_back(correlationId);
        return;
    }
    // Answered, or given up, before the send returned: a reply to it now is a second one.
    mSends.push_back(correlationId);
    endSends();
}

AiracRequestState::Refusal AiracRequestState::returned(std::int64_t now) {
    std::lock_guard lock(mMutex);
    if (mState != State::Awaited) {
        return Refusal::NotOut;
    }
    if (mOwed > 0) {
        --mOwed;
    }
    const Refusal refusal = zuz::com::refusalAt(mRefusedSince, now);
    if (refusal == Refusal::TriedLongEnough) {
        becomeIdle();
        return refusal;
    }
    if (refusal == Refusal::First) {
        mRefusedSince = now;
    }
    mAskAgainAt = now + zuz::com::kRefusedRetrySeconds;
    mState = State::NotTaken;
    return refusal;
}

bool AiracRequestState::replyCame(const std::string& correlationId) {
    std::lock_guard lock(mMutex);
    const bool owed = mOwed > 0;
    if (owed) {
        --mOwed;
    }
    // Told by its id first: the crew may have asked again since, and that request's own reply comes as well.
    if (!correlationId.empty() && ended(correlationId)) {
        if (mState == State::GivenUp) {
            mState = State::Idle;
        }
        return false;
    }
    // One taken as not taken may be answered: the broker's return names no action, so another was returned.
    // Any send of the request answers it; the replies to the others are dropped when they come.
    const bool wanted = mState == State::Pending || mState == State::Awaited || mState == State::NotTaken;
    if (wanted || !correlationId.empty() || !owed) {
        mState = State::InHand;
        endSends();
        return true;
    }
    // With no id, owed to one given up, or to one asked again after that and answered by the late reply: taking
    // it would put the same cycle in place twice.
    if (mState == State::GivenUp) {
        mState = State::Idle;
    }
    return false;
}

void AiracRequestState::done() {
    std::lock_guard lock(mMutex);
    if (mState == State::InHand) {
        becomeIdle();
    }
}

AiracRequestState::Due AiracRequestState::due(std::int64_t now, double expiration) {
    std::lock_guard lock(mMutex);
    if (mState == State::Awaited && static_cast<double>(now - mSentAt) > expiration) {
        becomeIdle();
        mState = State::GivenUp;
        return Due::GivenUp;
    }
    if (mState == State::NotTaken && now >= mAskAgainAt) {
        mState = State::Pending;
        return Due::TryAgain;
    }
    return Due::Nothing;
}

void AiracRequestState::becomeIdle() {
    mState = State::Idle;
    mFirstSentAt.reset();
    mRefusedSince = 0;
    mAskAgainAt = 0;
    endSends();
}

void AiracRequestState::endSends() {
    for (std::string& id : mSends) {
        mEnded.push_back(std::move(id));
    }
    mSends.clear();
    while (mEnded.size() > kEndedKept) {
        mEnded.pop_front();
    }
}

bool AiracRequestState::ended(const std::string& correlationId) const {
    return std::find(mEnded.begin(), mEnded.end(), correlationId) != mEnded.end();
}

}  // namespace nav
