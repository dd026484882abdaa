/*
 * Collects reported keys in sets guarded by mMutex and turns them into complete records when
 * update() runs. A report raises an atomic flag for its kind, so a pass with nothing new costs
 * three flag exchanges and no lock. A delivery method takes its whole set at once and then works
 * without the lock, reading the stores as they are at that moment, so several reports of one key
 * between two passes end in one callback. Profile ids and state codes become display texts here,
 * before a flight's record goes out.
 */
#include "screens/flightlists/FlightListDataManager.h"

#include "Zava/Zava_Main/ApplicationGlobals.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "Zava/Zava_Main/interfaces/IFlightManager.h"
#include "services/dispatcher/IAircraftsAndFlights.h"
#include "services/dispatcher/IFlightPlanNumbers.h"
#include "services/dispatcher/IProfilesManager.h"
#include "services/dispatcher/WeatherProfile.h"

#include <utility>

namespace Gui {

namespace {

// EFB profile state codes reported by the crew's side.
constexpr std::int32_t kPilotModified = 5;
constexpr std::int32_t kPilotRejected = 6;

// The states applyProfileRule() writes beside the text: a name was found, an id has no name, or
// there is no id or the pilot changed the profile.
constexpr std::int32_t kNamedProfile = 0;
constexpr std::int32_t kUnknownProfile = 1;
constexpr std::int32_t kNoProfile = 2;

IFlightManager* delegateFlightManager() {
    ApplicationDelegate* delegate = ApplicationDelegate::getInstance();
    return delegate != nullptr ? delegate->getFlightManager() : nullptr;
}

/// The profiles manager of one pass, looked up once and only when a profile id needs a name.
class PassProfiles {
public:
    // Keeps only a reference to the source, so the source must outlive this object; the pass hands
    // in the manager's own mProfiles member.
    explicit PassProfiles(const FlightListDataManager::ProfilesSource& source) : mSource(source) {}

    std::string nameOf(const std::string& profileId) {
        // The flag, not the pointer, marks the lookup as done, so a source that returned null is
        // not asked again for the next id of the same pass.
        if (!mLookedUp) {
            mLookedUp = true;
            mProfiles = mSource ? mSource() : nullptr;
        }
        // Without a profiles manager every id is unknown.
        WeatherProfile profile("");
        if (mProfiles) {
            mProfiles->getProfile(profileId, profile);
        }
        return profile.name;
    }

private:
    const FlightListDataManager::ProfilesSource& mSource;
    std::shared_ptr<dispatcher::IProfilesManager> mProfiles;
    bool mLookedUp = false;
};

// Sets text and state together from one profile id and state code. The pilot's codes 5 and 6 win
// over the id: code 5 with a known profile still gives "Pilot-modified". Otherwise a known id
// gives its name, an id without a name gives "Modified", and an empty id gives "----".
void applyProfileRule(const std::string& profileId, std::int32_t stateCode, std::string& text, std::int32_t& state,
                      PassProfiles& profiles) {
    if (stateCode == kPilotModified || stateCode == kPilotRejected) {
        text = "Pilot-modified";
        state = kNoProfile;
    } else if (!profileId.empty()) {
        text = profiles.nameOf(profileId);
        if (text.empty()) {
            text = "Modified";
            state = kUnknownProfile;
        } else {
            state = kNamedProfile;
        }
    } else {
        text = "----";
        state = kNoProfile;
    }
}

// Compares the display texts, so applyProfileRule() must have run on the entries first. Two EFBs
// that both show "A" give "A"; one with "A" and one with "----" give "Various Profiles".
std::string summarizeProfiles(const std::list<EfbStateEntry>& states) {
    if (states.empty()) {
        return "No EFB connected";
    }
    const std::string& first = states.front().profileText;
    for (const EfbStateEntry& state : states) {
        if (state.profileText != first) {
            return "Various Profiles";
        }
    }
    return first;
}

}  // namespace

FlightListDataManager::FlightListDataManager() : FlightListDataManager(delegateFlightManager(), &getProfilesManager) {}

FlightListDataManager::FlightListDataManager(IFlightManager* flightManager, ProfilesSource profiles)
    : mFlightManager(flightManager), mProfiles(std::move(profiles)) {
    // Reports may arrive from here on. Updated keys simply wait in their sets until a callback is
    // installed. The pointer is not owned and is used again in the destructor, so the flight
    // manager must outlive this object.
    if (mFlightManager != nullptr) {
        mFlightManager->addObserver(this);
    }
}

FlightListDataManager::~FlightListDataManager() {
    // Waits for reports still running on other threads, so none reaches a dead object.
    if (mFlightManager != nullptr) {
        mFlightManager->removeObserver(this);
    }
}

void FlightListDataManager::setOnFlightUpdated(FlightUpdated callback) {
    mOnFlightUpdated = std::move(callback);
    // A pass without a callback clears the flag but leaves the keys in their set. Raising the flag
    // again makes the next pass look at them.
    mUpdatesPending = true;
}

void FlightListDataManager::setOnFlightRemoved(KeyCallback callback) {
    mOnFlightRemoved = std::move(callback);
}

void FlightListDataManager::setOnFlightNumberUpdated(FlightNumberUpdated callback) {
    mOnFlightNumberUpdated = std::move(callback);
    mUpdatesPending = true;
}

void FlightListDataManager::setOnFlightNumberRemoved(KeyCallback callback) {
    mOnFlightNumberRemoved = std::move(callback);
}

void FlightListDataManager::setOnSelectedFlightChanged(KeyCallback callback) {
    mOnSelectedFlightChanged = std::move(callback);
}

void FlightListDataManager::recordUpdated(std::set<std::string>& updated, std::set<std::string>* removed,
                                          const std::string& key) {
    // An empty key names no flight or number and is dropped, unlike in selectedFlightChanged(),
    // where it is a valid value.
    if (key.empty()) {
        return;
    }
    const std::lock_guard lock(mMutex);
    updated.insert(key);
    // Updated, removed and updated again leaves the key only in the updated set, so the list sees
    // one update and no removal.
    if (removed != nullptr) {
        removed->erase(key);
    }
    mUpdatesPending = true;
}

void FlightListDataManager::recordRemoved(std::set<std::string>& updated, std::set<std::string>& removed,
                                          const std::string& key) {
    if (key.empty()) {
        return;
    }
    const std::lock_guard lock(mMutex);
    removed.insert(key);
    // A key updated and then removed before the next pass goes out only as a removal, so no record
    // is built for it.
    updated.erase(key);
    mRemovalsPending = true;
}

void FlightListDataManager::flightUpdated(const std::string& flightKey) {
    recordUpdated(mUpdatedFlights, &mRemovedFlights, flightKey);
}

void FlightListDataManager::flightRemoved(const std::string& flightKey) {
    recordRemoved(mUpdatedFlights, mRemovedFlights, flightKey);
}

// A state change says nothing of whether the flight still exists: a removal
// reported before it still stands, and is delivered after the update.
void FlightListDataManager::flightStateChanged(const std::string& flightKey) {
    recordUpdated(mUpdatedFlights, nullptr, flightKey);
}

void FlightListDataManager::flightNumberUpdated(const std::string& flightNumber) {
    recordUpdated(mUpdatedNumbers, &mRemovedNumbers, flightNumber);
}

void FlightListDataManager::flightNumberRemoved(const std::string& flightNumber) {
    recordRemoved(mUpdatedNumbers, mRemovedNumbers, flightNumber);
}

// As a state change: the profile flag of a number may change while the number store no longer holds it.
void FlightListDataManager::flightNumberProfileChanged(const std::string& flightNumber) {
    recordUpdated(mUpdatedNumbers, nullptr, flightNumber);
}

void FlightListDataManager::selectedFlightChanged(const std::string& flightKey) {
    const std::lock_guard lock(mMutex);
    // Only the latest selection is kept: choosing two flights between passes delivers just the
    // second.
    mSelectedFlight = flightKey;
    mSelectionPending = true;
}

void FlightListDataManager::update() {
    // The flag is cleared before the keys are taken. A report that comes in between raises it
    // again and costs at most one empty pass; clearing it afterwards could leave that key
    // undelivered.
    if (mUpdatesPending.exchange(false)) {
        deliverUpdatedFlights();
        deliverUpdatedNumbers();
    }
    if (mRemovalsPending.exchange(false)) {
        deliverRemovals();
    }
    if (mSelectionPending.exchange(false)) {
        deliverSelection();
    }
}

// Empties the set under the lock and hands its content to the caller, so callbacks run with mMutex
// free. A callback that leads to a new report on this thread would otherwise lock the same mutex
// twice.
std::set<std::string> FlightListDataManager::takeKeys(std::set<std::string>& keys) {
    const std::lock_guard lock(mMutex);
    return std::exchange(keys, {});
}

void FlightListDataManager::deliverUpdatedFlights() {
    // Returns before taking the keys, which keeps them for a callback installed later.
    if (!mOnFlightUpdated) {
        return;
    }
    const std::set<std::string> keys = takeKeys(mUpdatedFlights);
    if (keys.empty()) {
        return;
    }
    flight::IAircraftsAndFlights* store = mFlightManager != nullptr ? mFlightManager->getAircraftsAndFlights() : nullptr;
    PassProfiles profiles(mProfiles);
    for (const std::string& key : keys) {
        FlightData data;
        // A flight the store no longer holds goes out with the defaults; its removal follows.
        if (store != nullptr) {
            store->getFlight(key, data.flight);
            store->getFlightPlan(key, data.flightPlan);
        }
        for (EfbStateEntry& state : data.flight.efbStates) {
            applyProfileRule(state.profile, state.profileStatus, state.profileText, state.profileState, profiles);
        }
        // The assigned profile has no state code from the crew; 0 matches neither pilot code, so
        // only the id decides.
        applyProfileRule(data.flight.assignedProfileId, 0, data.flight.assignedProfileText,
                         data.flight.assignedProfileState, profiles);
        // Must follow the loop above, which fills the texts being compared.
        data.profileText = summarizeProfiles(data.flight.efbStates);
        mOnFlightUpdated(key, data);
    }
}

void FlightListDataManager::deliverUpdatedNumbers() {
    if (!mOnFlightNumberUpdated) {
        return;
    }
    const std::set<std::string> numbers = takeKeys(mUpdatedNumbers);
    flight::IFlightPlanNumbers* store = mFlightManager != nullptr ? mFlightManager->getFlightPlanNumbers() : nullptr;
    if (store == nullptr) {
        return;
    }
    for (const std::string& number : numbers) {
        FlightNumberData data;
        // A number lacking either part waits until it is reported again.
        if (store->getFlightPlan(number, data.flightPlan) && store->getFlightPlanEntry(number, data.entry)) {
            mOnFlightNumberUpdated(number, data);
        }
    }
}

void FlightListDataManager::deliverRemovals() {
    // The keys are taken even without a callback, so removals do not pile up.
    for (const std::string& key : takeKeys(mRemovedFlights)) {
        if (mOnFlightRemoved) {
            mOnFlightRemoved(key);
        }
    }
    for (const std::string& number : takeKeys(mRemovedNumbers)) {
        if (mOnFlightNumberRemoved) {
            mOnFlightNumberRemoved(number);
        }
    }
}

void FlightListDataManager::deliverSelection() {
    std::string selected;
    {
        // Copies the key under the lock and releases it before the callback runs.
        const std::lock_guard lock(mMutex);
        selected = mSelectedFlight;
    }
    if (mOnSelectedFlightChanged) {
        mOnSelectedFlightChanged(selected);
    }
}

}  // namespace Gui
