/*
 * Keeps the table of flights the ground service reports, polls for it and answers questions about
 * positions, plans and EFB states. A worker thread sends one request per period; the reply is
 * handed separately to processReceivedData, which builds a new table, swaps it in under
 * mFlightsMutex and then tells the observers. A position comes from the last report while that is
 * fresh, and otherwise from a prediction kept per flight and fed from the stored plan. The update
 * stamp and range of the last reply go out with the next request.
 */
#include "services/dispatcher/AircraftsAndFlights.h"

#include "flightplan/records/TFlightPlanElements.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/logger/PrintableExcerpt.h"
#include "framework/time/CurrentTime.h"
#include "messaging/efb/IEfbClient.h"
#include "messaging/message/Message.h"
#include "messaging/payloads/DispatcherPayloads.h"
#include "services/dispatcher/FlightKeys.h"
#include "services/dispatcher/SplitValue.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <unordered_map>
#include <utility>

namespace flight {

namespace {

using zuz::modules::DISP;

}  // namespace

// The services are held as plain pointers that are not owned, and each is checked for null before
// use. Nothing is polled until startAutoUpdate runs.
AircraftsAndFlights::AircraftsAndFlights(fpln::IFplManager* fplManager, fpln::IFlightPlanStorage* storage,
                                         zuz::com::IEfbClient* efbClient, const Settings& settings,
                                         AircraftUtilsFactory predictionFactory)
    : mFplManager(fplManager), mStorage(storage), mEfbClient(efbClient), mSettings(settings),
      mPredictionFactory(std::move(predictionFactory)) {}

// The worker's loop uses this object, so it must have ended before the members go. The stop is
// asked for first, because the loop ends only on that request and the join would otherwise wait
// on.
AircraftsAndFlights::~AircraftsAndFlights() {
    mWorker.requestStop();
    mWorker.join();
}

void AircraftsAndFlights::addObserver(AircraftsAndFlightsObserver* observer) {
    std::lock_guard lock(mObserverMutex);
    mObservers.insert(observer);
}

void AircraftsAndFlights::removeObserver(AircraftsAndFlightsObserver* observer) {
    std::lock_guard lock(mObserverMutex);
    mObservers.erase(observer);
}

void AircraftsAndFlights::getFlightKeys(std::vector<std::string>& keys) {
    keys.clear();
    std::lock_guard lock(mFlightsMutex);
    for (const auto& [key, flight] : mFlights) {
        keys.push_back(key);
    }
}

// On false, position and observed are left as the caller passed them. The time asked for matters
// only to the prediction: a fresh report is returned as it is, whatever time was given. The
// flights lock is held throughout, as it guards mPredictions too.
bool AircraftsAndFlights::getPosition(const std::string& key, std::int64_t time, zuz::com::AircraftPosition& position,
                                      bool& observed) {
    std::lock_guard lock(mFlightsMutex);
    const auto found = mFlights.find(key);
    if (found == mFlights.end()) {
        return false;
    }
    const zuz::com::AircraftPosition& reported = found->second.position;
    if (!reported.isExpired()) {
        position = reported;
        observed = true;
        return true;
    }

    // The lookup creates an empty slot for a new key. If no prediction can be made, the slot is
    // erased again below, after which this reference must not be used. A dirty prediction stays,
    // to be tried again on the next call.
    std::unique_ptr<IAircraftUtils>& prediction = mPredictions[key];
    if (!prediction || prediction->isDirty()) {
        if (mStorage == nullptr || !mStorage->hasFlightPlan(key) || !mPredictionFactory) {
            ZUZ_LOG(zuz::LOG_ERROR, DISP, "getPosition - flight plan not exist");
            if (!prediction) {
                mPredictions.erase(key);
            }
            return false;
        }
        if (!prediction) {
            prediction = mPredictionFactory();
        }
        prediction->setFlightPlan(mStorage->getFlightPlan(key));
    }
    // An expired report still anchors the prediction; without any report it rests on the plan
    // alone. The heading goes in as radians, so 90 degrees becomes about 1.571.
    if (reported.reportTime > 0) {
        prediction->updatePosition(
            PositionFix{reported.reportTime, LatLon(reported.latitude, reported.longitude),
                        reported.heading * std::numbers::pi / 180.0});
    }
    LatLon predicted;
    double bearing = 0.0;
    if (prediction->predictPosition(time, predicted, bearing) == IAircraftUtils::Failed) {
        return false;
    }
    position.longitude = predicted.longitude;
    position.latitude = predicted.latitude;
    // The prediction gives no altitude, so -1 stands in for it.
    position.altitude = -1;
    // Adding 0.5 before the cast rounds a bearing of zero or more to the nearest degree: 1.565 rad
    // is 89.67 degrees and gives 90, where the cast alone would give 89.
    position.heading = static_cast<std::int32_t>(bearing * 180.0 / std::numbers::pi + 0.5);
    position.reportTime = time;
    observed = false;
    return true;
}

// Fills in only the tail number and the position; the other fields of the caller's entry stay as
// they were.
bool AircraftsAndFlights::getAircraft(const std::string& key, FlightEntry& aircraft) {
    std::lock_guard lock(mFlightsMutex);
    const auto found = mFlights.find(key);
    if (found == mFlights.end()) {
        return false;
    }
    aircraft.tailNumber = found->second.tailNumber;
    aircraft.position = found->second.position;
    return true;
}

// Answers from the plan storage, not from the flight table, so the result does not depend on the
// key being in the current list.
bool AircraftsAndFlights::getFlightPlan(const std::string& key, TFlightPlanElements& plan) {
    if (mStorage == nullptr || !mStorage->hasFlightPlan(key)) {
        return false;
    }
    plan = mStorage->getFlightPlan(key);
    return true;
}

bool AircraftsAndFlights::getEfbStates(const std::string& key, std::list<EfbStateEntry>& states) {
    std::lock_guard lock(mFlightsMutex);
    const auto found = mFlights.find(key);
    if (found == mFlights.end()) {
        return false;
    }
    states = found->second.efbStates;
    return true;
}

bool AircraftsAndFlights::getFlight(const std::string& key, FlightEntry& flight) {
    std::lock_guard lock(mFlightsMutex);
    const auto found = mFlights.find(key);
    if (found == mFlights.end()) {
        return false;
    }
    flight = found->second;
    return true;
}

void AircraftsAndFlights::getFlights(std::map<std::string, FlightEntry>& flights) {
    std::lock_guard lock(mFlightsMutex);
    flights = mFlights;
}

void AircraftsAndFlights::setActiveFlight(const std::string& key) {
    if (mStorage != nullptr) {
        mStorage->setActiveFlightPlan(key);
    }
}

// Overwrites the key passed in and returns the same text; both are empty without a storage.
std::string AircraftsAndFlights::getActiveFlight(std::string& key) {
    key = mStorage != nullptr ? mStorage->getActiveFlightPlanName() : std::string();
    return key;
}

// An earlier loop is stopped and waited for, so two never poll side by side. The period is widened
// before multiplying: at a million micros a second, 3600 s gives 3,600,000,000, beyond a 32-bit
// integer.
bool AircraftsAndFlights::startAutoUpdate(std::int32_t periodSeconds) {
    mWorker.requestStop();
    mWorker.join();
    const std::int64_t periodMicros = static_cast<std::int64_t>(periodSeconds) * mMicrosPerPeriodSecond;
    return mWorker.start([this, periodMicros] { pollLoop(periodMicros); });
}

// Only asks for the stop and does not wait: a request already under way may still go out.
void AircraftsAndFlights::stopAutoUpdate() { mWorker.requestStop(); }

void AircraftsAndFlights::pollLoop(std::int64_t periodMicros) {
    while (!mWorker.isStopRequested()) {
        // The request comes before the sleep, so the first goes out at once. A failure is logged
        // and the next period tries again, which keeps one bad request from ending the polling.
        try {
            requestFlights();
        } catch (const std::exception& error) {
            ZUZ_LOG(zuz::LOG_ERROR, DISP, "AircraftsAndFlights - flight list request failed: " << error.what());
        } catch (...) {
            ZUZ_LOG(zuz::LOG_ERROR, DISP, "AircraftsAndFlights - flight list request failed");
        }
        mWorker.sleep(periodMicros);
    }
}

void AircraftsAndFlights::requestFlights() {
    const std::int64_t now = currentTime();
    zuz::com::RangeUpdateInfo request;
    // The window moves with the clock: at 100000, with 3600 s before and 7200 s after, it runs
    // from 96400 to 107200.
    request.reqRange = zuz::com::TimeRange(now - mSettings.trackFlightsBeforeNowSec,
                                           now + mSettings.trackFlightsAfterNowSec);
    {
        std::lock_guard lock(mRangeMutex);
        request.lastRange = mLastRange;
    }
    request.lastUpdate = mLastUpdate.load();
    if (mEfbClient != nullptr) {
        mEfbClient->RequestFlights(request);
    }
}

// Takes the reply as the whole list: a flight it does not name is dropped. A reply that cannot be
// decoded changes nothing, so the next request repeats the old stamp and range.
void AircraftsAndFlights::processReceivedData(const zuz::com::Message& message) {
    zuz::com::FlightList decoded;
    if (!zuz::com::DecodeFlightList(message.getPayloadText(), decoded)) {
        ZUZ_LOG(zuz::LOG_ERROR, DISP, "AircraftsAndFlights::processReceivedData: DecodeFlightList failed.");
        return;
    }

    std::map<std::string, FlightEntry> flights;
    UnknownTypes unknownTypes;
    // Keys in reply order, each with whether the reply carried a plan for it.
    std::vector<std::pair<std::string, bool>> changes;
    for (const zuz::com::FlightRecord& record : decoded.flights) {
        FlightEntry incoming = dispatcher::toFlightEntry(record);
        const std::string key = dispatcher::flightKey(incoming.flightPlan.uniqueFlight);
        incoming.flightPlan.key = key;
        const bool hasPlan = !incoming.flightPlan.rawData.empty();
        if (hasPlan) {
            // Plans are parsed outside the flights lock: it can take a while.
            const int result = mFplManager != nullptr ? mFplManager->ProcessFpln(incoming.flightPlan.rawData, key) : -1;
            // A flight whose plan was not stored stays out of the new table, so one held until now
            // counts as removed unless another record of the reply brings it.
            if (result != fpln::kStoreStored) {
                continue;
            }
        }
        changes.emplace_back(key, hasPlan);

        // When a reply names a key twice, the later record wins.
        FlightEntry& entry = flights[key];
        entry.flightPlan = incoming.flightPlan;
        entry.tailNumber = incoming.tailNumber;
        entry.preflight = incoming.preflight;
        entry.assignedProfileId = incoming.assignedProfileId;
        entry.assignedProfileTimestamp = incoming.assignedProfileTimestamp;

        zuz::com::AircraftPosition position = incoming.position;
        // A record without a position keeps the last known one. mFlights still holds the previous
        // table here, and the lock is taken only for this short look.
        if (position.reportTime <= 0) {
            std::lock_guard lock(mFlightsMutex);
            const auto previous = mFlights.find(key);
            if (previous != mFlights.end()) {
                position = previous->second.position;
            }
        }
        position.setExpiration(mSettings.observedPositionExpirationSec);
        entry.position = position;

        // Must follow the assigned profile fields set above: the profile states are compared with
        // them.
        updateEfbsState(entry, incoming.statusNotifications, entry.efbStates, unknownTypes);
    }
    unknownTypes.log();

    {
        std::lock_guard lock(mFlightsMutex);
        // The swap replaces the table in one step, so readers see the old list or the new one,
        // never a half-filled one. Predictions whose plan came anew are marked under the same
        // lock, and getPosition reloads their plan when next asked.
        mFlights.swap(flights);
        for (const auto& [key, hasPlan] : changes) {
            const auto prediction = mPredictions.find(key);
            if (hasPlan && prediction != mPredictions.end() && prediction->second) {
                prediction->second->markDirty();
            }
        }
    }
    // "flights" now holds the previous list; what is left of it after the
    // updates has gone from the reply.
    for (const auto& change : changes) {
        // The observers are called without the flights lock, so they can query the store they are
        // handed. With A and B held and B and C in the reply, B and C are updated and A is left
        // over as removed.
        notifyUpdated(change.first);
        flights.erase(change.first);
    }
    for (const auto& removed : flights) {
        notifyRemoved(removed.first);
    }
    {
        // The lock is needed again because getPosition uses mPredictions from other threads. It
        // already refuses these keys, since it looks in mFlights first.
        std::lock_guard lock(mFlightsMutex);
        for (const auto& removed : flights) {
            mPredictions.erase(removed.first);
        }
    }

    mLastUpdate.store(decoded.lastUpdate);
    {
        std::lock_guard lock(mRangeMutex);
        mLastRange = decoded.range;
    }
    // Called last, when the table, the notifications and the values for the next request are all
    // done.
    if (mListTaken) {
        mListTaken();
    }
}

// The observer lock is held during the callbacks, so a removeObserver on another thread waits for
// the round to finish, and a slow observer holds up the rest.
void AircraftsAndFlights::notifyUpdated(const std::string& key) {
    std::lock_guard lock(mObserverMutex);
    for (AircraftsAndFlightsObserver* observer : mObservers) {
        observer->flightUpdated(key, this);
    }
}

void AircraftsAndFlights::notifyRemoved(const std::string& key) {
    std::lock_guard lock(mObserverMutex);
    for (AircraftsAndFlightsObserver* observer : mObservers) {
        observer->flightRemoved(key, this);
    }
}

void AircraftsAndFlights::UnknownTypes::log() const {
    if (count == 0) {
        return;
    }
    // One line for a whole reply, which may name an unknown type for every notification it holds.
    ZUZ_LOG(zuz::LOG_WARN, DISP,
            "updateEfbsState: Unknown type '" << printableExcerpt(first, 64)
                                              << (count > 1 ? " (" + std::to_string(count) + " times)" : std::string()));
}

// For a single flight: logs its unknown types itself, while processReceivedData uses the other
// overload to gather them over a whole reply.
void AircraftsAndFlights::updateEfbsState(const FlightEntry& flight,
                                          const std::list<StatusNotificationEntry>& notifications,
                                          std::list<EfbStateEntry>& states) {
    UnknownTypes unknown;
    updateEfbsState(flight, notifications, states, unknown);
    unknown.log();
}

void AircraftsAndFlights::updateEfbsState(const FlightEntry& flight,
                                          const std::list<StatusNotificationEntry>& notifications,
                                          std::list<EfbStateEntry>& states, UnknownTypes& unknown) {
    states.clear();
    std::vector<EfbStateEntry> table;
    // Where each user's state stands in the table: a reply may hold many users' batches for one flight.
    std::unordered_map<std::string, std::size_t> rows;
    for (const StatusNotificationEntry& batch : notifications) {
        // A new user gets the next free row, a known one keeps its own: batches from u1, u2 and u1
        // give two rows, the third batch adding to row 0.
        const auto [row, added] = rows.try_emplace(batch.id, table.size());
        if (added) {
            table.emplace_back();
            table.back().username = batch.id;
        }
        // The map holds row numbers because a growing vector moves its rows. This pointer holds
        // only until the next batch may add one.
        EfbStateEntry* const state = &table[row->second];
        for (const zuz::com::AocEfbStateNotification& item : batch.notifications) {
            if (item.type == "wx") {
                state->wxIssueTimes[item.subType] = item.issueTime;
            } else if (item.type == "dispatch") {
                state->activeFlight = item.value;
            } else if (item.type == "fplan") {
                const dispatcher::SplitValue split = dispatcher::splitAtLastUnderscore(item.value);
                state->flightplanSource = split.number;
                state->fplanFlight = split.head;
                state->fplanIssueTime = item.issueTime;
            } else if (item.type == "preflight") {
                // An empty value wipes what this user's earlier items gathered, so the order
                // counts: A, empty, B leaves only B.
                if (item.value.empty()) {
                    state->preflightIssueTimes.clear();
                } else {
                    state->preflightIssueTimes.emplace(item.value, item.issueTime);
                }
            } else if (item.type == "profile") {
                const dispatcher::SplitValue split = dispatcher::splitAtLastUnderscore(item.value);
                state->profileStatus = split.number;
                state->profile = split.head;
                state->profileUpdatedAt = item.updatedAt;
                state->profileIssueTime = item.issueTime;
                // The reported status counts only for the profile and issue time assigned to the
                // flight. With P7 assigned at 1000, a report for P7 at 900 gets status 4, whatever
                // it said.
                if (state->profile != flight.assignedProfileId ||
                    state->profileIssueTime != flight.assignedProfileTimestamp) {
                    state->profileStatus = 4;
                }
            } else if (unknown.count++ == 0) {
                // The condition counts each unknown type, but only the first is kept by name.
                unknown.first = item.type;
            }
            // Keeps the latest time over all items, unknown types included; an older item arriving
            // later does not set it back.
            if (item.updatedAt > state->lastUpdate) {
                state->lastUpdate = item.updatedAt;
            }
        }
    }
    states.assign(table.begin(), table.end());
}

}  // namespace flight
