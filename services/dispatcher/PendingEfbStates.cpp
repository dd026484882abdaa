/*
 * Collects EFB states in a map keyed by type and subType until they are sent, so a newer state
 * takes the place of an older one instead of queueing behind it. States handed out by takeAll can
 * come back through restore, and removeEach withdraws those again as long as nothing newer has
 * replaced them. Each method holds mMutex for its whole run.
 */
#include "services/dispatcher/PendingEfbStates.h"

namespace dispatcher {

void PendingEfbStates::add(const zuz::com::AocEfbStateNotification& state) {
    std::lock_guard lock(mMutex);
    const auto [held, inserted] = mStates.try_emplace(std::make_pair(state.type, state.subType), state);
    if (inserted) {
        return;
    }
    // An equal issue time is dropped too: with a state issued at 10 held, one issued at 9 or 10
    // changes nothing, one issued at 11 does.
    if (state.type == "wx" && held->second.issueTime >= state.issueTime) {
        return;
    }
    // Only these two fields move over; the others stay as first held, unlike in replace.
    held->second.issueTime = state.issueTime;
    held->second.value = state.value;
}

void PendingEfbStates::replace(const zuz::com::AocEfbStateNotification& state) {
    std::lock_guard lock(mMutex);
    const auto [held, inserted] = mStates.try_emplace(std::make_pair(state.type, state.subType), state);
    if (!inserted && !(state.type == "wx" && held->second.issueTime >= state.issueTime)) {
        held->second = state;
    }
}

void PendingEfbStates::restore(const std::vector<zuz::com::AocEfbStateNotification>& states) {
    std::lock_guard lock(mMutex);
    for (const auto& state : states) {
        mStates.try_emplace(std::make_pair(state.type, state.subType), state);
    }
}

void PendingEfbStates::removeEach(const std::vector<zuz::com::AocEfbStateNotification>& states) {
    std::lock_guard lock(mMutex);
    for (const auto& state : states) {
        const auto held = mStates.find(std::make_pair(state.type, state.subType));
        // The key alone is not enough, because a newer state may be held under it.
        if (held != mStates.end() && held->second == state) {
            mStates.erase(held);
        }
    }
}

std::vector<zuz::com::AocEfbStateNotification> PendingEfbStates::copyAll() const {
    std::lock_guard lock(mMutex);
    std::vector<zuz::com::AocEfbStateNotification> states;
    states.reserve(mStates.size());
    for (const auto& entry : mStates) {
        states.push_back(entry.second);
    }
    return states;
}

void PendingEfbStates::clear() {
    std::lock_guard lock(mMutex);
    mStates.clear();
}

bool PendingEfbStates::isEmpty() const {
    std::lock_guard lock(mMutex);
    return mStates.empty();
}

std::vector<zuz::com::AocEfbStateNotification> PendingEfbStates::takeAll() {
    std::lock_guard lock(mMutex);
    std::vector<zuz::com::AocEfbStateNotification> states;
    states.reserve(mStates.size());
    for (auto& entry : mStates) {
        states.push_back(std::move(entry.second));
    }
    mStates.clear();
    return states;
}

}  // namespace dispatcher
