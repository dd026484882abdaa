/*
 * Tracks which flight is selected, which flight keys are shown on the map and which flight numbers
 * belong to the active profile. Reports from the flight lists create the entries; the setters
 * change existing ones and tell the observers about real changes only. The state is guarded by
 * mDataMutex, which is released before observers are called, so they can query this object from
 * the callback. Flights are tied to numbers in two ways: by the front part of the flight key and
 * by the aircraft identifier.
 */
#include "Zava/Zava_Main/FlightManager.h"

#include "Zava/Zava_Main/ApplicationGlobals.h"
#include "framework/notifications/INotificationManager.h"
#include "framework/time/CurrentTime.h"
#include "services/dispatcher/IProfilesManager.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {
const char* const kVisibilityChanged = "Flight visibility changed";
constexpr std::int32_t kPendingState = 2;
constexpr std::int32_t kErrorState = 5;
constexpr std::int32_t kStaleState = 7;
}  // namespace

FlightManager::Sources FlightManager::globalSources() {
    return Sources{[] { return getProfilesManager(); }, [] { return getNotifications(); }};
}

// Either list may be null; the methods below test it and then give empty results or skip that
// step.
FlightManager::FlightManager(flight::IAircraftsAndFlights* flights, flight::IFlightPlanNumbers* numbers,
                             Sources sources)
    : mFlights(flights), mNumbers(numbers), mSources(std::move(sources)) {}

void FlightManager::addObserver(FlightManagerObserver* observer) { mObservers.add(observer); }

void FlightManager::removeObserver(FlightManagerObserver* observer) { mObservers.remove(observer); }

std::string FlightManager::getSelectedFlight() {
    const std::lock_guard lock(mDataMutex);
    return mSelectedFlight;
}

bool FlightManager::isSelectedFlight(const std::string& flightKey) {
    const std::lock_guard lock(mDataMutex);
    return flightKey == mSelectedFlight;
}

// A hidden flight is shown while it is selected and hidden again afterwards. If hidden flight A is
// selected, it is shown and remembered in mAutoShownFlight; selecting B then hides A. Had A been
// visible before, it would stay. The observers hear of the previous key first and of the new key
// second, when getSelectedFlight() already returns the new one.
void FlightManager::selectFlight(const std::string& flightKey) {
    std::string previous;
    {
        const std::lock_guard lock(mDataMutex);
        if (flightKey == mSelectedFlight) {
            return;
        }
        previous = std::exchange(mSelectedFlight, flightKey);
        // A new choice ends the chain of renamed keys, so isSameSelection() no longer links the
        // new selection to older ones.
        mFollowedFrom.clear();
    }
    if (!previous.empty()) {
        mObservers.forEach([&](FlightManagerObserver& o) { o.selectedFlightChanged(previous); });
    }
    bool previousAutoShown = false;
    if (!previous.empty()) {
        const std::lock_guard lock(mDataMutex);
        previousAutoShown = previous == mAutoShownFlight;
    }
    if (previousAutoShown) {
        // Called without the lock, which setFlightVisible() takes itself. Hiding does not clear
        // the auto-shown mark, so that follows separately.
        setFlightVisible(previous, false);
        const std::lock_guard lock(mDataMutex);
        mAutoShownFlight.clear();
    }
    mObservers.forEach([&](FlightManagerObserver& o) { o.selectedFlightChanged(flightKey); });
    if (!flightKey.empty() && !isFlightVisible(flightKey)) {
        setFlightVisible(flightKey, true);
        const std::lock_guard lock(mDataMutex);
        // Set after showing the flight, because setFlightVisible() drops the mark when it is asked
        // to show the marked flight.
        mAutoShownFlight = flightKey;
    }
    if (mFlights != nullptr) {
        mFlights->setActiveFlight(flightKey);
    }
}

// Moves the selection to the new key of the same flight, and only if the old key is the selected
// one. Unlike selectFlight() it does not raise selectedFlightChanged, since for the dispatcher the
// selection has not changed.
bool FlightManager::followRekeyedFlight(const std::string& oldKey, const std::string& newKey) {
    bool wasAutoShown = false;
    {
        const std::lock_guard lock(mDataMutex);
        if (oldKey.empty() || newKey.empty() || oldKey == newKey || mSelectedFlight != oldKey) {
            return false;
        }
        mSelectedFlight = newKey;
        // Maps each new key to the one it replaced: after A became B and B became C, the entries
        // are B to A and C to B.
        mFollowedFrom[newKey] = oldKey;
        wasAutoShown = mAutoShownFlight == oldKey;
        if (wasAutoShown) {
            mAutoShownFlight.clear();
        }
    }
    // A selected flight is shown on the map, as selectFlight does it; showing it tells the observers.
    if (!isFlightVisible(newKey)) {
        setFlightVisible(newKey, true);
        const std::lock_guard lock(mDataMutex);
        mAutoShownFlight = newKey;
    } else {
        // The mark moves along only if the old key had it. A flight that was visible by choice
        // stays unmarked and so remains shown after the selection leaves it.
        if (wasAutoShown) {
            const std::lock_guard lock(mDataMutex);
            mAutoShownFlight = newKey;
        }
        mObservers.forEach([&](FlightManagerObserver& o) { o.flightStateChanged(newKey); });
    }
    if (mFlights != nullptr) {
        mFlights->setActiveFlight(newKey);
    }
    return true;
}

// Walks back from toKey through the replaced keys. With B to A and C to B stored, A and C are the
// same selection: C, B, A. The reverse question, from C to A, gives false because A has no entry.
// The step limit also ends the walk if a flight returned to an earlier key and the entries form a
// circle.
bool FlightManager::isSameSelection(const std::string& fromKey, const std::string& toKey) {
    const std::lock_guard lock(mDataMutex);
    std::string key = toKey;
    // Each step goes to an older key; the map cannot hold more steps than entries.
    for (std::size_t step = 0; step <= mFollowedFrom.size(); ++step) {
        if (key == fromKey) {
            return true;
        }
        const auto from = mFollowedFrom.find(key);
        if (from == mFollowedFrom.end()) {
            return false;
        }
        key = from->second;
    }
    return false;
}

bool FlightManager::isFlightVisible(const std::string& flightKey) {
    const std::lock_guard lock(mDataMutex);
    const auto it = mFlightVisible.find(flightKey);
    return it != mFlightVisible.end() && it->second;
}

void FlightManager::setFlightVisible(const std::string& flightKey, bool visible) {
    bool changed = false;
    {
        const std::lock_guard lock(mDataMutex);
        const auto it = mFlightVisible.find(flightKey);
        // Entries are created in flightUpdated() only; a key not reported yet is ignored.
        if (it == mFlightVisible.end()) {
            return;
        }
        // An explicit request to show the flight, even if it is already visible, makes it stay
        // when the selection moves on.
        if (visible && flightKey == mAutoShownFlight) {
            mAutoShownFlight.clear();
        }
        changed = it->second != visible;
        it->second = visible;
    }
    if (!changed) {
        return;
    }
    if (zuz::INotificationManager* notifications = mSources.notifications ? mSources.notifications() : nullptr) {
        notifications->notify(kVisibilityChanged, flightKey);
    }
    mObservers.forEach([&](FlightManagerObserver& o) { o.flightStateChanged(flightKey); });
}

// Collects the keys first, because setFlightVisible() takes the lock itself and calls observers,
// which may change the map.
void FlightManager::hideAllFlights() {
    std::vector<std::string> shown;
    {
        const std::lock_guard lock(mDataMutex);
        for (const auto& [key, visible] : mFlightVisible) {
            if (visible) {
                shown.push_back(key);
            }
        }
    }
    for (const std::string& key : shown) {
        setFlightVisible(key, false);
    }
}

bool FlightManager::isFlightNumberInProfile(const std::string& flightNumber) {
    const std::lock_guard lock(mDataMutex);
    const auto it = mNumberInProfile.find(flightNumber);
    // A number without an entry counts as not in the profile.
    return it != mNumberInProfile.end() && it->second;
}

bool FlightManager::isFlightInProfile(const std::string& flightKey) {
    const std::string number = flightNumberOfKey(flightKey);
    return !number.empty() && isFlightNumberInProfile(number);
}

void FlightManager::setFlightNumberInProfile(const std::string& flightNumber, bool inProfile) {
    updateFlightNumberProfileFlag(flightNumber, inProfile, false);
}

void FlightManager::setFlightInProfile(const std::string& flightKey, bool inProfile) {
    const std::string number = flightNumberOfKey(flightKey);
    if (!number.empty()) {
        updateFlightNumberProfileFlag(number, inProfile, false);
    }
}

std::vector<std::string> FlightManager::getFlightNumbersInProfile() {
    std::vector<std::string> numbers;
    const std::lock_guard lock(mDataMutex);
    for (const auto& [number, inProfile] : mNumberInProfile) {
        if (inProfile) {
            numbers.push_back(number);
        }
    }
    return numbers;
}

// Drops the last two parts separated by "_", so the number itself may contain that sign:
// "AB_12_X_Y" gives "AB_12". A key with fewer than two separators gives an empty text. The test
// for position 0 is needed because last - 1 would wrap around and restart the search at the end.
std::string FlightManager::flightNumberOfKey(const std::string& flightKey) {
    const auto last = flightKey.rfind('_');
    if (last == std::string::npos || last == 0) {
        return {};
    }
    const auto secondLast = flightKey.rfind('_', last - 1);
    if (secondLast == std::string::npos) {
        return {};
    }
    return flightKey.substr(0, secondLast);
}

std::string FlightManager::getFlightIdOfFlight(const std::string& flightKey) {
    FlightEntry flight;
    if (mFlights == nullptr || !mFlights->getFlight(flightKey, flight)) {
        return {};
    }
    return flight.flightPlan.uniqueFlight.FlightID;
}

std::string FlightManager::getFlightIdOfNumber(const std::string& flightNumber) {
    FlightPlanEntry entry;
    if (mNumbers == nullptr || !mNumbers->getFlightPlanEntry(flightNumber, entry)) {
        return {};
    }
    return entry.uniqueFlight.FlightID;
}

// Goes from the number to its aircraft identifier and collects all flights with that identifier,
// so keys carrying another number of the same aircraft are included.
std::vector<std::string> FlightManager::getFlightKeysOfNumber(const std::string& flightNumber) {
    std::vector<std::string> keys;
    if (mFlights == nullptr) {
        return keys;
    }
    const std::string flightId = getFlightIdOfNumber(flightNumber);
    std::map<std::string, FlightEntry> flights;
    mFlights->getFlights(flights);
    for (const auto& [key, flight] : flights) {
        if (flight.flightPlan.uniqueFlight.FlightID == flightId) {
            keys.push_back(key);
        }
    }
    return keys;
}

std::string FlightManager::findFlightNumberOfFlightId(const std::string& flightId) {
    return mNumbers == nullptr ? std::string() : mNumbers->findKeyByFlightId(flightId);
}

void FlightManager::periodicCheck() {
    const std::int64_t now = currentTime();
    // May be called every frame; the work runs only once more than the interval has passed since
    // the last run.
    if (now - mLastPeriodicCheck <= mPeriodicCheckInterval) {
        return;
    }
    std::vector<std::string> expired;
    {
        const std::lock_guard lock(mDataMutex);
        std::map<std::string, FlightEntry> flights;
        if (mFlights != nullptr) {
            mFlights->getFlights(flights);
        }
        for (auto& [key, flight] : flights) {
            // Stale pending or failed states are re-rated on this copy only, which is discarded.
            for (EfbStateEntry& state : flight.efbStates) {
                const bool rateable = state.profileStatus == kPendingState || state.profileStatus == kErrorState;
                if (rateable && now - state.profileUpdatedAt >= mStaleStateAge) {
                    state.profileStatus = kStaleState;
                }
            }
            if (flight.position.isExpired()) {
                expired.push_back(key);
            }
        }
    }
    for (const std::string& key : expired) {
        // An expired flight is reported at each check for as long as its position stays expired,
        // so that observers can refresh it.
        mObservers.forEach([&](FlightManagerObserver& o) { o.flightUpdated(key); });
    }
    mLastPeriodicCheck = now;
}

void FlightManager::flightUpdated(const std::string& flightKey, flight::IAircraftsAndFlights*) {
    const std::string number = flightNumberOfKey(flightKey);
    // The profile is consulted only for a number seen for the first time; later updates keep the
    // flag as the dispatcher set it. The flag must exist before the visibility is decided below.
    if (!hasProfileFlag(number)) {
        updateFlightNumberProfileFlag(number, computeInActiveProfile(getFlightIdOfFlight(flightKey)), true);
    }
    {
        const std::lock_guard lock(mDataMutex);
        // A new flight starts visible exactly when its number is in the profile. Later updates
        // leave the visibility alone.
        if (!mFlightVisible.contains(flightKey)) {
            const auto flag = mNumberInProfile.find(number);
            mFlightVisible[flightKey] = flag != mNumberInProfile.end() && flag->second;
        }
    }
    mObservers.forEach([&](FlightManagerObserver& o) { o.flightUpdated(flightKey); });
}

void FlightManager::flightRemoved(const std::string& flightKey, flight::IAircraftsAndFlights*) {
    // Told first, while the flag and visibility of the flight can still be queried.
    mObservers.forEach([&](FlightManagerObserver& o) { o.flightRemoved(flightKey); });
    // A flight whose departure time changed comes back under a new key of the same number, reported before
    // the old key's removal; its number keeps the dispatcher's choice.
    const std::string number = flightNumberOfKey(flightKey);
    const bool keepFlag = isNumberStillListed(number, flightKey);
    const std::lock_guard lock(mDataMutex);
    if (!keepFlag) {
        mNumberInProfile.erase(number);
    }
    mFlightVisible.erase(flightKey);
}

// The removed key is skipped because the list may still hold it. If "N_1_A" goes while "N_2_A" is
// listed, number "N" is still in use.
bool FlightManager::isNumberStillListed(const std::string& flightNumber, const std::string& removedKey) {
    if (mFlights == nullptr) {
        return false;
    }
    std::vector<std::string> keys;
    mFlights->getFlightKeys(keys);
    return std::ranges::any_of(
        keys, [&](const std::string& key) { return key != removedKey && flightNumberOfKey(key) == flightNumber; });
}

void FlightManager::flightNumberUpdated(const std::string& flightNumber, flight::IFlightPlanNumbers*) {
    // Gives a number its flag even before a flight with that number is reported.
    if (!hasProfileFlag(flightNumber)) {
        updateFlightNumberProfileFlag(flightNumber, computeInActiveProfile(getFlightIdOfNumber(flightNumber)), true);
    }
    mObservers.forEach([&](FlightManagerObserver& o) { o.flightNumberUpdated(flightNumber); });
}

void FlightManager::flightNumberRemoved(const std::string& flightNumber, flight::IFlightPlanNumbers*) {
    // The profile flag is left in place, so a number that comes back keeps it; flightRemoved() is
    // where flags are erased.
    mObservers.forEach([&](FlightManagerObserver& o) { o.flightNumberRemoved(flightNumber); });
}

// Uses the active profile as the profiles manager returns it. Without a manager, or when the
// profile is not found, the answer is no.
bool FlightManager::computeInActiveProfile(const std::string& flightId) {
    const std::shared_ptr<dispatcher::IProfilesManager> profiles = mSources.profiles ? mSources.profiles() : nullptr;
    if (!profiles) {
        return false;
    }
    WeatherProfile profile;
    if (!profiles->getProfile(profiles->getActiveProfileId(), profile)) {
        return false;
    }
    return profile.aircrafts.contains(flightId);
}

bool FlightManager::hasProfileFlag(const std::string& flightNumber) {
    const std::lock_guard lock(mDataMutex);
    return mNumberInProfile.contains(flightNumber);
}

// With create off, an unknown number is ignored; the setters use it this way. With create on, a
// new entry counts as a change even when its value is false, so observers learn of the number.
void FlightManager::updateFlightNumberProfileFlag(const std::string& flightNumber, bool inProfile, bool create) {
    bool changed = false;
    {
        const std::lock_guard lock(mDataMutex);
        const auto it = mNumberInProfile.find(flightNumber);
        if (it != mNumberInProfile.end()) {
            changed = it->second != inProfile;
            it->second = inProfile;
        } else if (create) {
            mNumberInProfile.emplace(flightNumber, inProfile);
            changed = true;
        }
    }
    if (!changed) {
        return;
    }
    mObservers.forEach([&](FlightManagerObserver& o) { o.flightNumberProfileChanged(flightNumber); });
    // Covers all flights of the aircraft, as their displayed state may depend on the flag. This
    // runs after the lock is released, since the observers may ask for the new flag.
    for (const std::string& key : getFlightKeysOfNumber(flightNumber)) {
        mObservers.forEach([&](FlightManagerObserver& o) { o.flightStateChanged(key); });
    }
}
