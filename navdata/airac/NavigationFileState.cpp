#include "navdata/airac/NavigationFileState.h"

namespace nav {

NavigationFileState::State NavigationFileState::state() const {
    std::lock_guard lock(mMutex);
    return mState;
}

bool NavigationFileState::isUnreadable() const {
    std::lock_guard lock(mMutex);
    return unreadable(mState);
}

bool NavigationFileState::isUnusable() const {
    std::lock_guard lock(mMutex);
    return mState == State::Unusable || mState == State::DamagedInPlace;
}

bool NavigationFileState::isDamagedInPlace() const {
    std::lock_guard lock(mMutex);
    return mState == State::DamagedInPlace;
}

bool NavigationFileState::damageMet() {
    std::lock_guard lock(mMutex);
    if (mState != State::InUse) {
        return false;
    }
    mState = State::DamageReported;
    return true;
}

void NavigationFileState::passedItsCheck() {
    std::lock_guard lock(mMutex);
    // A report that reached the worker after the file was replaced says nothing of the one in its place.
    if (mState == State::DamageReported) {
        mState = State::PassedItsCheck;
    }
}

bool NavigationFileState::couldNotSetAside() {
    std::lock_guard lock(mMutex);
    // Found at the start, or by the worker after a report; a file set aside or unusable is no longer checked.
    if (mState == State::InUse || mState == State::DamageReported || mState == State::PassedItsCheck) {
        mState = State::DamagedInPlace;
        return true;
    }
    return false;
}

void NavigationFileState::setAside() {
    std::lock_guard lock(mMutex);
    // Nothing was read from an unusable file, and nothing is from the empty one: only a download mends it.
    if (mState != State::Unusable) {
        mState = State::SetAside;
    }
}

bool NavigationFileState::cannotBeUsed() {
    std::lock_guard lock(mMutex);
    if (mState == State::DamagedInPlace) {
        return false;
    }
    const bool told = unreadable(mState);
    mState = State::Unusable;
    return !told;
}

void NavigationFileState::replaced() {
    std::lock_guard lock(mMutex);
    mState = State::InUse;
}

}  // namespace nav
