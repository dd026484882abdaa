#pragma once

#include "messaging/efb/IEfbClient.h"
#include "messaging/message/Message.h"
#include "messaging/payloads/DispatcherRecords.h"
#include "messaging/payloads/FlightRecords.h"
#include "flightplan/manager/IFplManager.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "flightplan/storage/IFlightPlanStorage.h"
#include "services/dispatcher/IAircraftUtils.h"
#include "services/dispatcher/IAircraftsAndFlights.h"
#include "services/dispatcher/IFlightPlanNumbers.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <initializer_list>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace kivtest {

/// An EFB client that keeps the dispatcher requests it is asked to send.
class FakeDispatcherEfbClient final : public zuz::com::IEfbClient {
public:
    void PublishMessage(const zuz::com::Message&) override {}
    // The ask is counted before the flag is read, so asks answered with false are in the count as
    // well.
    bool isReady() override {
        ++readyQuestions;
        return ready.load();
    }
    void onMessage(zuz::com::IAbstractComAdapter*, const zuz::com::Message&) override {}
    void onComEvent(int, const std::string&) override {}

    void RequestWeatherData(const WxDescriptor&, const std::string&) override {}
    // These requests report success but leave no trace, so a test cannot assert that they were
    // made.
    bool RequestFlightPlan(const zuz::com::UniqueFlight&) override { return true; }
    bool RequestFlightPlanList(const zuz::com::FlightPlanListReq&) override { return true; }
    bool RequestPreflightBriefing(const zuz::com::UniqueFlight&) override { return true; }
    std::string RequestAiracData(const zuz::com::AiracDescriptor&) override { return {}; }
    void RequestFeatures(const std::string&) override {}
    void SendFlightTrackData(const zuz::com::FlightTrackData&) override {}
    void SendAocStatusMsg(const zuz::com::AocStatusMsg&) override {}
    // The request is copied under the lock before the wake-up, so a thread blocked in waitUntil
    // finds the new size when it rechecks its count.
    void SendAocProfileRequest(const zuz::com::AocProfileRequest& request) override {
        std::lock_guard lock(mMutex);
        mProfileRequests.push_back(request);
        mChanged.notify_all();
    }
    void SendAocProfiles(const zuz::com::AocFlightProfiles& profiles) override {
        std::lock_guard lock(mMutex);
        mProfileSends.push_back(profiles);
        mChanged.notify_all();
    }
    // Does not signal mChanged, unlike the other recording calls, so assignments are read with
    // assignments() once the call has returned rather than waited for.
    void AocAssignProfile(const zuz::com::AocProfileAssignment& assignment) override {
        std::lock_guard lock(mMutex);
        mAssignments.push_back(assignment);
    }
    void CancelWxDownload() override {}
    double requestExpiration() const override { return 120.0; }

    void SendAocEfbStateNotification(const zuz::com::AocEfbStateNotificationList& list) override {
        std::lock_guard lock(mMutex);
        mStates.push_back(list);
        mChanged.notify_all();
    }
    void RequestFlights(const zuz::com::RangeUpdateInfo& range) override {
        std::lock_guard lock(mMutex);
        mFlights.push_back(range);
        mChanged.notify_all();
    }
    void RequestFlightPlans(const zuz::com::RangeUpdateInfo& range) override {
        std::lock_guard lock(mMutex);
        mFlightPlans.push_back(range);
        mChanged.notify_all();
    }

    // Returns a copy taken under the lock, so later sends do not change what the caller holds.
    std::vector<zuz::com::RangeUpdateInfo> flightRequests() const {
        std::lock_guard lock(mMutex);
        return mFlights;
    }
    std::vector<zuz::com::RangeUpdateInfo> flightPlanRequests() const {
        std::lock_guard lock(mMutex);
        return mFlightPlans;
    }
    std::vector<zuz::com::AocProfileRequest> profileRequests() const {
        std::lock_guard lock(mMutex);
        return mProfileRequests;
    }
    std::vector<zuz::com::AocFlightProfiles> profileSends() const {
        std::lock_guard lock(mMutex);
        return mProfileSends;
    }
    std::vector<zuz::com::AocProfileAssignment> assignments() const {
        std::lock_guard lock(mMutex);
        return mAssignments;
    }
    // The counters ending in Locked read the size without taking mMutex, because waitUntil calls
    // them while it holds it. Using profileRequests() as the counter instead would lock a
    // non-recursive mutex twice on one thread.
    std::size_t profileRequestCountLocked() const { return mProfileRequests.size(); }
    std::size_t profileSendCountLocked() const { return mProfileSends.size(); }
    std::vector<zuz::com::AocEfbStateNotificationList> sentStates() const {
        std::lock_guard lock(mMutex);
        return mStates;
    }
    /// Waits (bounded) until the count of one kind of call reaches wanted.
    template <typename Counter>
    bool waitUntil(Counter counter, std::size_t wanted,
                   std::chrono::milliseconds limit = std::chrono::milliseconds(2000)) {
        // The condition is checked before the first sleep, so calls recorded earlier count at
        // once. With one send recorded and wanted at 2, the wait lasts until a second send arrives
        // or the limit runs out, and then returns whether the count was reached.
        std::unique_lock lock(mMutex);
        return mChanged.wait_for(lock, limit, [&] { return counter(*this) >= wanted; });
    }
    std::size_t flightRequestCountLocked() const { return mFlights.size(); }
    std::size_t flightPlanRequestCountLocked() const { return mFlightPlans.size(); }
    std::size_t stateCountLocked() const { return mStates.size(); }

    // Atomic because a test flips it while worker threads may be asking, without going through
    // mMutex.
    std::atomic<bool> ready{true};
    /// How often a component asked whether the client is ready: each ask is a look that has been taken.
    std::atomic<std::size_t> readyQuestions{0};

private:
    // Guards the vectors below. It is mutable so that the const getters can lock it.
    mutable std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<zuz::com::RangeUpdateInfo> mFlights;
    std::vector<zuz::com::RangeUpdateInfo> mFlightPlans;
    std::vector<zuz::com::AocEfbStateNotificationList> mStates;
    std::vector<zuz::com::AocProfileRequest> mProfileRequests;
    std::vector<zuz::com::AocFlightProfiles> mProfileSends;
    std::vector<zuz::com::AocProfileAssignment> mAssignments;
};

/// A plan whose route text is the raw text and whose waypoints lie at the positions.
inline TFlightPlanElements planWithRoute(const std::string& rawText, std::initializer_list<LatLon> positions) {
    TFlightPlanElements plan;
    // Set whatever the list holds, so a plan without positions is still a valid one.
    plan.valid = true;
    plan.route.routeDescription = rawText;
    for (const LatLon& position : positions) {
        // A fresh waypoint for each position keeps the order of the list, and the position is
        // marked as valid along with being set.
        FlightPlanWaypoint waypoint;
        waypoint.geometry.position = position;
        waypoint.geometry.positionValid = true;
        plan.waypoints.push_back(waypoint);
    }
    return plan;
}

/// Plans by name, counting the reads.
class FakeFlightPlanStorage final : public fpln::IFlightPlanStorage {
public:
    // An unknown name still counts as a read and gives a default plan instead of an error.
    TFlightPlanElements getFlightPlan(const std::string& name) override {
        std::lock_guard lock(mMutex);
        ++mReads;
        const auto found = mPlans.find(name);
        return found == mPlans.end() ? TFlightPlanElements() : found->second;
    }
    // Leaves the read count alone, and a plan that was cleared but not removed is still there.
    bool hasFlightPlan(const std::string& name) override {
        std::lock_guard lock(mMutex);
        return mPlans.count(name) != 0;
    }
    std::vector<std::string> getFlightPlanNames() override {
        std::lock_guard lock(mMutex);
        std::vector<std::string> names;
        // The map is sorted by key, so the names come out in ascending order and not in the order
        // of storing.
        for (const auto& plan : mPlans) {
            names.push_back(plan.first);
        }
        return names;
    }
    void setFlightPlan(const std::string& name, const TFlightPlanElements& plan) override { store(name, plan); }
    void copyFlightPlan(const std::string& targetName, const std::string& sourceName) override {
        std::lock_guard lock(mMutex);
        const auto found = mPlans.find(sourceName);
        // An unknown source overwrites the target with a default plan. Inserting a new target into
        // a std::map leaves iterators valid, so the plan found before remains usable here.
        mPlans[targetName] = found == mPlans.end() ? TFlightPlanElements() : found->second;
    }
    // Clearing keeps the name with an empty plan, while removing drops the name: hasFlightPlan
    // answers true after the first and false after the second.
    void clearFlightPlan(const std::string& name) override { store(name, TFlightPlanElements()); }
    void removeFlightPlan(const std::string& name) override {
        std::lock_guard lock(mMutex);
        mPlans.erase(name);
    }
    // The name is not checked against the stored plans, and removing a plan does not reset it.
    void setActiveFlightPlan(const std::string& name) override {
        std::lock_guard lock(mMutex);
        mActive = name;
    }
    std::string getActiveFlightPlanName() override {
        std::lock_guard lock(mMutex);
        return mActive;
    }
    // Takes the lock itself, so setFlightPlan and clearFlightPlan call it without holding the
    // mutex.
    void store(const std::string& name, const TFlightPlanElements& plan) {
        std::lock_guard lock(mMutex);
        mPlans[name] = plan;
    }
    int reads() const {
        std::lock_guard lock(mMutex);
        return mReads;
    }

private:
    mutable std::mutex mMutex;
    std::map<std::string, TFlightPlanElements> mPlans;
    std::string mActive;
    int mReads = 0;
};

/// Stores every raw text under its plan name, except texts holding "garbage",
/// which fail to parse. What the stores do not use answers nothing.
class FakeFplManager final : public fpln::IFplManager {
public:
    // Only a reference is kept, so the storage has to outlive this manager.
    explicit FakeFplManager(FakeFlightPlanStorage& storage) : mStorage(storage) {}

    int ProcessFpln(const std::string& rawText, const std::string& planName) override {
        {
            // Recorded before the text is judged, so calls() also shows texts that were refused.
            // The inner block releases the lock before the storage takes its own.
            std::lock_guard lock(mMutex);
            mCalls.emplace_back(rawText, planName);
        }
        // Without this check an empty text would pass the search for "garbage" and be stored as a
        // plan.
        if (rawText.empty()) {
            return fpln::kStoreEmptyText;
        }
        if (rawText.find("garbage") != std::string::npos) {
            return fpln::kStoreParseError;
        }
        // Each accepted text gets the same two waypoints, so two stored plans differ in their
        // route text alone.
        mStorage.store(planName, planWithRoute(rawText, {LatLon(60.3, 24.9), LatLon(59.6, 17.9)}));
        return fpln::kStoreStored;
    }
    bool RequestFlightPlan(const zuz::com::UniqueFlight&) override { return false; }
    bool RequestFlightPlanList(int) override { return false; }
    bool ProcessXml(const std::string&) override { return false; }
    zuz::com::UniqueFlight getRequestedFlight() override { return {}; }
    void setSourceInfo(const std::string&, const std::string&) override {}
    // Both outputs are emptied so that the caller does not go on with values from before the call.
    void getSourceInfo(std::string& sourceType, std::string& timestamp) override {
        sourceType.clear();
        timestamp.clear();
    }
    void setPostProcessingHandler(PostProcessingHandler) override {}
    void clearPostProcessingHandler() override {}
    void saveLoadedFpln(const std::string&, const std::string&) override {}
    void loadLastFpln() override {}
    void setPersistLastFlightPlan(bool) override {}
    std::vector<std::pair<std::string, std::string>> calls() const {
        std::lock_guard lock(mMutex);
        return mCalls;
    }
    void createFplnNotification(const std::string& text) override {
        std::lock_guard lock(mMutex);
        mFplnNotifications.push_back(text);
    }
    // The parts are joined in the order flight id, airport, date, time: AB123 from EFHK on
    // 2026-12-10 at 1200 gives "AB123_EFHK_2026-12-10_1200". A default flight gives "___", the
    // three separators alone.
    std::string uniqueFlightKey(const zuz::com::UniqueFlight& flight) override {
        return flight.FlightID + "_" + flight.DepartureAirport + "_" + flight.DepartureDate + "_" +
               flight.DepartureTime;
    }
    // The output is written even when the answer is false, so the caller's flight is then replaced
    // by the inactive one. The flight id alone decides whether a flight is active.
    bool getActiveUniqueFlight(zuz::com::UniqueFlight& flight) override {
        std::lock_guard lock(mMutex);
        flight = activeFlight;
        return !activeFlight.FlightID.empty();
    }
    std::vector<std::string> fplnNotifications() const {
        std::lock_guard lock(mMutex);
        return mFplnNotifications;
    }
    // Passing a default flight makes getActiveUniqueFlight answer false again.
    void setActiveFlight(const zuz::com::UniqueFlight& flight) {
        std::lock_guard lock(mMutex);
        activeFlight = flight;
    }

private:
    zuz::com::UniqueFlight activeFlight;
    std::vector<std::string> mFplnNotifications;
    FakeFlightPlanStorage& mStorage;
    // Guards the calls, the notifications and the active flight; the storage locks for itself.
    mutable std::mutex mMutex;
    std::vector<std::pair<std::string, std::string>> mCalls;
};

/// A prediction that answers a fixed position and bearing and records what it is fed.
struct FakePredictionLog {
    // The counts live outside the fake aircraft, so they can still be read after the component has
    // destroyed those objects. No lock guards them, so a test must not read them while another
    // thread predicts.
    int created = 0;
    int plansSet = 0;
    std::vector<PositionFix> fixes;
    // What predictPosition answers once a plan is set; a test changes it to play another outcome.
    int result = IAircraftUtils::EnRoute;
};

class FakeAircraftUtils final : public IAircraftUtils {
public:
    // The log is held by reference and must outlive each object that counts itself here.
    explicit FakeAircraftUtils(FakePredictionLog& log) : mLog(log) { ++mLog.created; }
    // The plan's content is ignored: setting any plan, even an empty one, ends the dirty state.
    void setFlightPlan(const TFlightPlanElements&) override {
        ++mLog.plansSet;
        mDirty = false;
    }
    void markDirty() override { mDirty = true; }
    bool isDirty() const override { return mDirty; }
    void updatePosition(const PositionFix& fix) override { mLog.fixes.push_back(fix); }
    int predictPosition(std::int64_t, LatLon& position, double& bearing) override {
        // While dirty, the outputs stay untouched, so a caller must check the result before using
        // them.
        if (mDirty) {
            return Failed;
        }
        position = LatLon(61.5, 23.75);
        bearing = 1.5707963267948966;  // 90 degrees
        return mLog.result;
    }

private:
    FakePredictionLog& mLog;
    // Starts dirty, so a new object answers Failed until its first setFlightPlan, and again after
    // each markDirty.
    bool mDirty = true;
};

/// Records what the observers hear, as "+key" for updated and "-key" for removed.
class RecordingStoreObserver final : public flight::AircraftsAndFlightsObserver,
                                     public flight::FlightPlanNumbersObserver {
public:
    // Both observer interfaces write to one list, which keeps the order between them. A flight and
    // a flight number with the same key give the same entry.
    void flightUpdated(const std::string& key, flight::IAircraftsAndFlights*) override { add("+" + key); }
    void flightRemoved(const std::string& key, flight::IAircraftsAndFlights*) override { add("-" + key); }
    void flightNumberUpdated(const std::string& key, flight::IFlightPlanNumbers*) override { add("+" + key); }
    void flightNumberRemoved(const std::string& key, flight::IFlightPlanNumbers*) override { add("-" + key); }

    std::vector<std::string> events() const {
        std::lock_guard lock(mMutex);
        return mEvents;
    }
    // Reading and emptying happen under one lock, so an event arriving meanwhile is neither lost
    // nor reported twice. A second call without new events returns an empty list.
    std::vector<std::string> take() {
        std::lock_guard lock(mMutex);
        return std::exchange(mEvents, {});
    }

private:
    void add(const std::string& event) {
        std::lock_guard lock(mMutex);
        mEvents.push_back(event);
    }
    mutable std::mutex mMutex;
    std::vector<std::string> mEvents;
};

/// A reply message of the ground service carrying a JSON text.
inline zuz::com::Message replyWith(int type, const std::string& payload) {
    return zuz::com::Message(type, payload, nullptr, true);
}

}  // namespace kivtest
