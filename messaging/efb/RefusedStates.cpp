#include "messaging/efb/RefusedStates.h"

#include <algorithm>

namespace zuz::com {

bool RefusedStates::overtaken(const StampedState& state) const {
    const auto out = mLatestOut.find(kindOf(state.state));
    return out != mLatestOut.end() && out->second > state.stamp;
}

void RefusedStates::fold(const StampedStates& states) {
    for (const StampedState& state : states) {
        if (overtaken(state)) {
            // A newer one of its kind is out, or reached the ground: if it comes back, it is held itself.
            continue;
        }
        const auto [held, made] = mHeld.try_emplace(kindOf(state.state), state);
        if (!made && held->second.stamp < state.stamp) {
            held->second = state;
        }
    }
}

void RefusedStates::dueBy(std::int64_t at) {
    mDueAt = mDueAt == 0 ? at : std::min(mDueAt, at);
}

void RefusedStates::hold(const StampedStates& states, std::int64_t now) {
    fold(states);
    if (!mHeld.empty() && (mDueAt == 0 || mGivenUp)) {
        // Before the give-up the outcome of the try out decides; should it never come, this one goes all the same.
        dueBy(pacedFrom(now));
    }
}

void RefusedStates::otherTaken(std::int64_t now) {
    // While a try is on its way its outcome tells more than this.
    if (!mGivenUp || !mTryWhenOthersTaken || mHeld.empty() || mTryStarted) {
        return;
    }
    mTryWhenOthersTaken = false;
    dueBy(pacedFrom(now));
}

void RefusedStates::goesOut(const StampedStates& states) {
    for (const StampedState& state : states) {
        std::uint64_t& latest = mLatestOut[kindOf(state.state)];
        latest = std::max(latest, state.stamp);
    }
}

StatesRefusal RefusedStates::refused(const StampedStates& states, std::int64_t now) {
    fold(states);
    if (mRefusedSince == 0) {
        mRefusedSince = now;
    }
    if (mGivenUp) {
        dueBy(now + kHeldStatesRetrySeconds);
        return StatesRefusal::StillHeld;
    }
    if (now - mRefusedSince > kRefusedRetryLimitSeconds) {
        mGivenUp = true;
        mTryWhenOthersTaken = true;
        // No state may be made again for hours, and the ground would keep those from before the refusal. A state
        // made while the last try was out keeps its own, sooner try.
        dueBy(now + kHeldStatesRetrySeconds);
        if (mGivenUpTold) {
            return StatesRefusal::StillHeld;
        }
        mGivenUpTold = true;
        return StatesRefusal::GivenUp;
    }
    mDueAt = now + kRefusedRetrySeconds;
    if (mTold) {
        return StatesRefusal::Again;
    }
    mTold = true;
    return StatesRefusal::First;
}

bool RefusedStates::due(std::int64_t now) const {
    return mDueAt != 0 && now >= mDueAt && !mHeld.empty();
}

void RefusedStates::tryStarts(std::int64_t now) {
    mLastTry = now;
    mDueAt = 0;
    mTryStarted = true;
}

StampedStates RefusedStates::takeForTry() {
    mTryStarted = false;
    StampedStates taken;
    for (const auto& [kind, state] : mHeld) {
        if (!overtaken(state)) {
            taken.push_back(state);
        }
    }
    mHeld.clear();
    return taken;
}

bool RefusedStates::taken(std::int64_t now) {
    const bool told = mTold || mGivenUpTold;
    mRefusedSince = 0;
    mGivenUp = false;
    mTryWhenOthersTaken = false;
    mTold = false;
    mGivenUpTold = false;
    mDueAt = mHeld.empty() ? 0 : now;
    return told;
}

StampedStates RefusedStates::connectionLost() {
    StampedStates lost = takeForTry();
    mRefusedSince = 0;
    mGivenUp = false;
    mTryWhenOthersTaken = false;
    mDueAt = 0;
    return lost;
}

}  // namespace zuz::com
