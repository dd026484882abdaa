/*
 * Keeps flights, flight numbers and profile names in memory so that tests can run the real flight
 * manager and windows without the services behind them. In the two stores a change is written to
 * the maps first and then reported to the one registered observer with the shared lock still held;
 * readers take the same lock and copy data out. The profile fake has neither lock nor observer and
 * notes its use in public fields for tests to check. Interface calls that the fakes do not model
 * do nothing or give a fixed answer.
 */
#pragma once

#include "flightplan/records/TFlightPlanElements.h"
#include "services/dispatcher/IAircraftsAndFlights.h"
#include "services/dispatcher/IFlightPlanNumbers.h"
#include "services/dispatcher/IProfilesManager.h"
#include "services/dispatcher/WeatherProfile.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace flightstorefakes {

/// The one lock of both fake stores. A change and its report to the observers
/// happen under it as one step, so reports arrive in the order of the changes;
/// recursive, as the flight manager reads the stores back while it is told of a
/// change, and one for both, as it reads the one store while told of the other.
using StoreLock = std::recursive_mutex;

/// Flights with their plans.
class FakeFlights final : public flight::IAircraftsAndFlights {
public:
    // Keeps a reference, so the lock must outlive the store.
    explicit FakeFlights(StoreLock& lock) : mMutex(lock) {}

    // Inserts or replaces. Both maps are written before the report, so an observer that reads back
    // gets the new values. Without a plan argument a default plan is stored, and getFlightPlan
    // then still succeeds for the key.
    void put(const std::string& key, const FlightEntry& flight, const TFlightPlanElements& plan = {}) {
        const std::lock_guard lock(mMutex);
        mFlights[key] = flight;
        mPlans[key] = plan;
        if (mObserver != nullptr) {
            mObserver->flightUpdated(key, this);
        }
    }
    // The report follows the removal, so an observer that reads back finds nothing under the key.
    // It is sent for an unknown key as well.
    void erase(const std::string& key) {
        const std::lock_guard lock(mMutex);
        mFlights.erase(key);
        mPlans.erase(key);
        if (mObserver != nullptr) {
            mObserver->flightRemoved(key, this);
        }
    }
    bool holds(const std::string& key) {
        const std::lock_guard lock(mMutex);
        return mFlights.contains(key);
    }
    std::vector<std::string> keys() {
        const std::lock_guard lock(mMutex);
        std::vector<std::string> result;
        for (const auto& entry : mFlights) {
            result.push_back(entry.first);
        }
        return result;
    }
    int flightReads() {
        const std::lock_guard lock(mMutex);
        return mFlightReads;
    }

    // There is room for one observer: a second call replaces the first, and flights already held
    // are not reported to the newcomer.
    void addObserver(flight::AircraftsAndFlightsObserver* observer) override {
        const std::lock_guard lock(mMutex);
        mObserver = observer;
    }
    // Clears the observer, whichever one is passed.
    void removeObserver(flight::AircraftsAndFlightsObserver*) override {
        const std::lock_guard lock(mMutex);
        mObserver = nullptr;
    }
    // The parameter hides the member function of the same name, hence this->. Old contents of the
    // vector are replaced, and the keys come in ascending order from the map.
    void getFlightKeys(std::vector<std::string>& keys) override { keys = this->keys(); }
    bool getPosition(const std::string&, std::int64_t, zuz::com::AircraftPosition&, bool&) override { return false; }
    std::int64_t getObservedPositionExpirationSec() override { return 0; }
    bool getAircraft(const std::string&, FlightEntry&) override { return false; }
    // On a miss the result is false and plan stays as the caller passed it.
    bool getFlightPlan(const std::string& key, TFlightPlanElements& plan) override {
        const std::lock_guard lock(mMutex);
        const auto it = mPlans.find(key);
        if (it == mPlans.end()) {
            return false;
        }
        plan = it->second;
        return true;
    }
    bool getEfbStates(const std::string&, std::list<EfbStateEntry>&) override { return false; }
    bool getFlight(const std::string& key, FlightEntry& flight) override {
        const std::lock_guard lock(mMutex);
        // Counted before the lookup, so a miss counts too; getFlights leaves the count alone.
        ++mFlightReads;
        const auto it = mFlights.find(key);
        if (it == mFlights.end()) {
            return false;
        }
        flight = it->second;
        return true;
    }
    void getFlights(std::map<std::string, FlightEntry>& flights) override {
        const std::lock_guard lock(mMutex);
        flights = mFlights;
    }
    void setActiveFlight(const std::string&) override {}
    std::string getActiveFlight(std::string& key) override { return key; }
    bool startAutoUpdate(std::int32_t) override { return false; }
    void stopAutoUpdate() override {}
    void requestFlights() override {}
    void processReceivedData(const zuz::com::Message&) override {}

private:
    StoreLock& mMutex;
    std::map<std::string, FlightEntry> mFlights;
    std::map<std::string, TFlightPlanElements> mPlans;
    // Not owned; while it is null, changes go unreported.
    flight::AircraftsAndFlightsObserver* mObserver = nullptr;
    int mFlightReads = 0;
};

/// Flight numbers; an entry and a plan may be missing apart.
class FakeNumbers final : public flight::IFlightPlanNumbers {
public:
    explicit FakeNumbers(StoreLock& lock) : mMutex(lock) {}

    // The flight id is the key up to its first underscore: KV101_EDDF gives KV101. Without an
    // underscore find returns npos and the whole key becomes the id. The change is reported as an
    // update even when the entry, the plan or both are left out, which lets a test announce a
    // number that cannot be read back in full.
    void put(const std::string& key, bool withEntry = true, bool withPlan = true) {
        const std::lock_guard lock(mMutex);
        FlightPlanEntry entry;
        entry.key = key;
        entry.uniqueFlight.FlightID = key.substr(0, key.find('_'));
        TFlightPlanElements plan;
        plan.flightPlanId = "plan " + key;
        // Both parts go first, so that a part left out this time is really missing and not kept
        // from an earlier put.
        mEntries.erase(key);
        mPlans.erase(key);
        if (withEntry) {
            mEntries[key] = entry;
        }
        if (withPlan) {
            mPlans[key] = plan;
        }
        if (mObserver != nullptr) {
            mObserver->flightNumberUpdated(key, this);
        }
    }
    /// A number with both its entry and its plan as given.
    void put(const std::string& key, const FlightPlanEntry& entry, const TFlightPlanElements& plan) {
        const std::lock_guard lock(mMutex);
        // Filed under the key argument; entry.key is stored as given, so the caller has to keep
        // the two equal.
        mEntries[key] = entry;
        mPlans[key] = plan;
        if (mObserver != nullptr) {
            mObserver->flightNumberUpdated(key, this);
        }
    }
    // Removes whichever of the two parts exist and then reports the removal, also for a key that
    // was not held.
    void erase(const std::string& key) {
        const std::lock_guard lock(mMutex);
        mEntries.erase(key);
        mPlans.erase(key);
        if (mObserver != nullptr) {
            mObserver->flightNumberRemoved(key, this);
        }
    }
    // Looks at the entries alone, as keys() does: a number put with just a plan is not held,
    // though getFlightPlan finds it.
    bool holds(const std::string& key) {
        const std::lock_guard lock(mMutex);
        return mEntries.contains(key);
    }
    std::vector<std::string> keys() {
        const std::lock_guard lock(mMutex);
        std::vector<std::string> result;
        for (const auto& entry : mEntries) {
            result.push_back(entry.first);
        }
        return result;
    }

    void addObserver(flight::FlightPlanNumbersObserver* observer) override {
        const std::lock_guard lock(mMutex);
        mObserver = observer;
    }
    void removeObserver(flight::FlightPlanNumbersObserver*) override {
        const std::lock_guard lock(mMutex);
        mObserver = nullptr;
    }
    void getFlightNumberKeys(std::vector<std::string>& keys) override { keys = this->keys(); }
    bool getFlightPlan(const std::string& key, TFlightPlanElements& plan) override {
        const std::lock_guard lock(mMutex);
        const auto it = mPlans.find(key);
        if (it == mPlans.end()) {
            return false;
        }
        plan = it->second;
        return true;
    }
    bool getFlightPlanEntry(const std::string& key, FlightPlanEntry& entry) override {
        const std::lock_guard lock(mMutex);
        const auto it = mEntries.find(key);
        if (it == mEntries.end()) {
            return false;
        }
        entry = it->second;
        return true;
    }
    void getFlightPlanEntries(std::map<std::string, FlightPlanEntry>& entries) override {
        const std::lock_guard lock(mMutex);
        entries = mEntries;
    }
    // Compares the id exactly, case included, and walks the entries in key order, so of several
    // numbers with one id the lowest key is returned. The result is empty when none matches.
    std::string findKeyByFlightId(const std::string& flightId) override {
        const std::lock_guard lock(mMutex);
        for (const auto& [key, entry] : mEntries) {
            if (entry.uniqueFlight.FlightID == flightId) {
                return key;
            }
        }
        return {};
    }
    bool startAutoUpdate(std::int32_t) override { return false; }
    void stopAutoUpdate() override {}
    void requestFlightPlans() override {}
    void processReceivedData(const zuz::com::Message&) override {}

private:
    StoreLock& mMutex;
    std::map<std::string, FlightPlanEntry> mEntries;
    std::map<std::string, TFlightPlanElements> mPlans;
    flight::FlightPlanNumbersObserver* mObserver = nullptr;
};

/// Profiles by id with their names; counts the lookups.
class FakeProfiles final : public dispatcher::IProfilesManager {
public:
    // Filled directly by a test; an id that is not in here makes getProfile fail.
    std::map<std::string, std::string> names;
    // Ids in the order they were asked for, with repeats and misses.
    std::vector<std::string> lookups;
    int modifiedMarks = 0;

    void requestProfileUpdates() override {}
    void requestProfiles(const zuz::com::UniqueFlight&) override {}
    void sendProfiles() override {}
    bool load(const std::string&) override { return false; }
    void addDefaultProfile() override {}
    std::string addProfile(WeatherProfile&) override { return {}; }
    bool updateProfile(WeatherProfile&) override { return false; }
    bool renameProfile(const std::string&, const std::string&) override { return false; }
    bool deleteProfile(const std::string&) override { return false; }
    // Logs the id before the search and, on a hit, fills in just the name; the other fields of
    // profile stay as the caller had them.
    bool getProfile(const std::string& profileId, WeatherProfile& profile) override {
        lookups.push_back(profileId);
        const auto it = names.find(profileId);
        if (it == names.end()) {
            return false;
        }
        profile.name = it->second;
        return true;
    }
    void getProfiles(std::map<std::string, WeatherProfile>&, bool) override {}
    std::string getBaseProfileId(const std::string&) override { return {}; }
    bool getActiveProfile(WeatherProfile&) override { return false; }
    std::string getActiveProfileId() override { return {}; }
    std::string getWorkingProfileId() override { return {}; }
    std::string getModifiedProfileId() override { return {}; }
    std::string getDefaultProfileId() override { return {}; }
    bool setActiveProfile(const std::string&) override { return false; }
    // Counts calls and changes nothing else: isActiveProfileModified goes on answering false, so
    // code under test gets no feedback from an earlier mark.
    void setActiveProfileModified() override { ++modifiedMarks; }
    bool isActiveProfileModified() override { return false; }
    bool isProfileNameFree(const std::string&) override { return false; }
    bool parseReceivedSettings(const std::string&, dispatcher::DispatcherSettings&) override { return false; }
    void processReceivedProfiles(const zuz::com::Message&) override {}
    void processReceivedSaveAck(const zuz::com::Message&) override {}
    WeatherProfile makeProfile(const zuz::com::AocProfile&) override { return WeatherProfile(); }
    bool startAutoUpdate(std::int32_t) override { return false; }
    void stopAutoUpdate() override {}
    bool isDispatched() override { return false; }
};

}  // namespace flightstorefakes
