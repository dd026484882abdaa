/*
 * Keeps a list of flight numbers in step with the ground service. A worker thread first loads the
 * local store, then sends a request once per period; processReceivedData merges the reply
 * separately. Plan texts go to the flight-plan manager under the flight-number key, while the
 * entries live in mNumbers and the local store. One mutex guards the list and another the
 * observers, and notifications go out with the list unlocked so that observers can read it. A
 * decoded reply sets the last update time that the next request sends.
 */
#include "services/dispatcher/FlightPlanNumbers.h"

#include "flightplan/records/TFlightPlanElements.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/threads/ThreadUtils.h"
#include "messaging/efb/IEfbClient.h"
#include "messaging/message/Message.h"
#include "messaging/payloads/FlightPayloads.h"
#include "services/dispatcher/FlightKeys.h"

namespace flight {

namespace {

using zuz::modules::DISP;

}  // namespace

FlightPlanNumbers::FlightPlanNumbers(fpln::IFplManager* fplManager, fpln::IFlightPlanStorage* storage,
                                     zuz::com::IEfbClient* efbClient, sql::ISqlServer* server)
    : mFplManager(fplManager), mStorage(storage), mEfbClient(efbClient), mCache(server) {}

// The worker runs pollLoop on this object, so it must have ended before the members are destroyed.
FlightPlanNumbers::~FlightPlanNumbers() {
    mWorker.requestStop();
    mWorker.join();
}

void FlightPlanNumbers::addObserver(FlightPlanNumbersObserver* observer) {
    std::lock_guard lock(mObserverMutex);
    mObservers.insert(observer);
}

void FlightPlanNumbers::removeObserver(FlightPlanNumbersObserver* observer) {
    std::lock_guard lock(mObserverMutex);
    mObservers.erase(observer);
}

void FlightPlanNumbers::getFlightNumberKeys(std::vector<std::string>& keys) {
    keys.clear();
    std::lock_guard lock(mNumbersMutex);
    for (const auto& number : mNumbers) {
        keys.push_back(number.first);
    }
}

// Asks the plan storage, not mNumbers: a number listed without plan text may have no plan here. On
// false, plan is left untouched.
bool FlightPlanNumbers::getFlightPlan(const std::string& key, TFlightPlanElements& plan) {
    if (mStorage == nullptr || !mStorage->hasFlightPlan(key)) {
        return false;
    }
    plan = mStorage->getFlightPlan(key);
    return true;
}

bool FlightPlanNumbers::getFlightPlanEntry(const std::string& key, FlightPlanEntry& entry) {
    std::lock_guard lock(mNumbersMutex);
    const auto found = mNumbers.find(key);
    if (found == mNumbers.end()) {
        return false;
    }
    entry = found->second;
    return true;
}

void FlightPlanNumbers::getFlightPlanEntries(std::map<std::string, FlightPlanEntry>& entries) {
    std::lock_guard lock(mNumbersMutex);
    entries = mNumbers;
}

// Scans the list because keys also contain the airport. If one flight id departs from two
// airports, the smaller key wins: "AB12_AAA" before "AB12_BBB".
std::string FlightPlanNumbers::findKeyByFlightId(const std::string& flightId) {
    std::lock_guard lock(mNumbersMutex);
    for (const auto& [key, entry] : mNumbers) {
        if (entry.uniqueFlight.FlightID == flightId) {
            return key;
        }
    }
    return std::string();
}

bool FlightPlanNumbers::startAutoUpdate(std::int32_t periodSeconds) {
    // Ending the earlier loop first keeps it to one loop at a time and lets the new period take
    // effect; the call blocks until that loop has returned.
    mWorker.requestStop();
    mWorker.join();
    // Needs 64 bits: 3600 seconds become 3,600,000,000 microseconds, beyond a signed 32-bit
    // integer.
    const std::int64_t periodMicros = static_cast<std::int64_t>(periodSeconds) * mMicrosPerPeriodSecond;
    return mWorker.start([this, periodMicros] { pollLoop(periodMicros); });
}

// Does not wait, so a request already under way may still go out after the return.
void FlightPlanNumbers::stopAutoUpdate() { mWorker.requestStop(); }

void FlightPlanNumbers::pollLoop(std::int64_t periodMicros) {
    ThreadUtils::setCurrentThreadName("FlightPlanNumbers - AutoUpdate thread");
    try {
        // The flag outlives a stop and restart, so the store is not loaded again over newer
        // entries. It is set only after loading: if that throws, polling still begins and the next
        // startAutoUpdate tries again.
        if (!mLoaded.load()) {
            loadFromLocalCache();
            mLoaded.store(true);
        }
    } catch (const std::exception& error) {
        ZUZ_LOG(zuz::LOG_ERROR, DISP, "FlightPlanNumbers: loading the local cache failed: " << error.what());
    }
    while (!mWorker.isStopRequested()) {
        // Caught inside the loop, so a failed request costs one period and does not end the
        // polling.
        try {
            requestFlightPlans();
        } catch (const std::exception& error) {
            ZUZ_LOG(zuz::LOG_ERROR, DISP, "FlightPlanNumbers: flight plans request failed: " << error.what());
        } catch (...) {
            ZUZ_LOG(zuz::LOG_ERROR, DISP, "FlightPlanNumbers: flight plans request failed");
        }
        mWorker.sleep(periodMicros);
    }
}

void FlightPlanNumbers::loadFromLocalCache() {
    const std::vector<FlightPlanEntry> rows = mCache.readAll();
    ZUZ_LOG(zuz::LOG_INFO, DISP, "FlightPlanNumbers: Loading " << rows.size() << " flight numbers from local cache.");
    for (const FlightPlanEntry& row : rows) {
        // Plans are handed over before the keys are announced, so an observer can ask for the plan
        // as soon as it hears of the key.
        if (!row.rawData.empty() && mFplManager != nullptr) {
            mFplManager->ProcessFpln(row.rawData, row.key);
        }
    }
    {
        std::lock_guard lock(mNumbersMutex);
        for (const FlightPlanEntry& row : rows) {
            mNumbers[row.key] = row;
        }
    }
    // The list lock must be released by now: observers may call the getters, which take the same
    // non-recursive mutex.
    for (const FlightPlanEntry& row : rows) {
        notifyUpdated(row.key);
    }
    mLastUpdate.store(mCache.getLastUpdate());
}

void FlightPlanNumbers::requestFlightPlans() {
    zuz::com::RangeUpdateInfo request;
    request.lastUpdate = mLastUpdate.load();
    if (mEfbClient != nullptr) {
        mEfbClient->RequestFlightPlans(request);
    }
}

void FlightPlanNumbers::processReceivedData(const zuz::com::Message& message) {
    zuz::com::FlightPlanList decoded;
    // An unreadable reply changes nothing, not even the last update time, so the next poll asks
    // from the same point.
    if (!zuz::com::DecodeFlightPlanList(message.getPayloadText(), decoded)) {
        return;
    }
    std::vector<FlightPlanEntry> entries;
    entries.reserve(decoded.plans.size());
    std::set<std::string> carried;
    for (const zuz::com::FlightPlanRecord& record : decoded.plans) {
        FlightPlanEntry entry = dispatcher::toFlightPlanEntry(record);
        // Replaces the record's own id by flight id and airport. Departures of one flight on
        // different days therefore share an entry, and among updated ones the last in the reply
        // stays.
        entry.key = dispatcher::flightNumberKey(entry.uniqueFlight);
        carried.insert(entry.key);
        entries.push_back(std::move(entry));
    }

    // A key the reply no longer carries is gone from the ground service: it is
    // dropped from the list and the store, or it would come back at the next start.
    std::set<std::string> missing;
    {
        std::lock_guard lock(mNumbersMutex);
        // With A, B and C listed and a reply carrying A and C, B is missing; a decoded reply
        // without plans clears the whole list.
        for (const auto& number : mNumbers) {
            if (carried.count(number.first) == 0) {
                missing.insert(number.first);
            }
        }
    }

    std::set<std::string> updated;
    std::set<std::string> failed;
    for (const FlightPlanEntry& entry : entries) {
        // Without plan text there is nothing to parse: the entry updates the list but is not
        // written to the store, where an earlier row stays.
        if (entry.rawData.empty()) {
            updated.insert(entry.key);
            continue;
        }
        // Runs without the list lock so that readers need not wait for the parsing.
        const int result = mFplManager != nullptr ? mFplManager->ProcessFpln(entry.rawData, entry.key) : -1;
        (result == fpln::kStoreStored ? updated : failed).insert(entry.key);
    }

    {
        // List and store change under one lock, so readers see the reply whole or not at all. The
        // database lock is taken inside this one; code holding a statement must not then lock
        // mNumbersMutex.
        std::lock_guard lock(mNumbersMutex);
        for (const FlightPlanEntry& entry : entries) {
            if (updated.count(entry.key) != 0) {
                mNumbers[entry.key] = entry;
                if (!entry.rawData.empty()) {
                    mCache.store(entry);
                }
            }
            if (failed.count(entry.key) != 0) {
                mNumbers.erase(entry.key);
                mCache.remove(entry.key);
            }
        }
        for (const std::string& key : missing) {
            mNumbers.erase(key);
            mCache.remove(key);
        }
    }

    // The two sets cannot overlap, as failed keys were carried by the reply. A failed key is
    // announced as removed even if it was never listed.
    std::set<std::string> removed = failed;
    removed.insert(missing.begin(), missing.end());
    for (const std::string& key : updated) {
        notifyUpdated(key);
    }
    for (const std::string& key : removed) {
        notifyRemoved(key);
    }

    // Written after the entries: if the program stops in between, the older time remains and the
    // next start asks from there again.
    mLastUpdate.store(decoded.lastUpdate);
    mCache.setLastUpdate(decoded.lastUpdate);
    if (mListTaken) {
        mListTaken();
    }
}

void FlightPlanNumbers::notifyUpdated(const std::string& key) {
    // Held during the calls, so an observer that adds or removes observers from within one would
    // deadlock. In return, once removeObserver has returned to another thread, that observer is
    // not called any more.
    std::lock_guard lock(mObserverMutex);
    for (FlightPlanNumbersObserver* observer : mObservers) {
        observer->flightNumberUpdated(key, this);
    }
}

void FlightPlanNumbers::notifyRemoved(const std::string& key) {
    std::lock_guard lock(mObserverMutex);
    for (FlightPlanNumbersObserver* observer : mObservers) {
        observer->flightNumberRemoved(key, this);
    }
}

}  // namespace flight
