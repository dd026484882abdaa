#pragma once

#include "flightplan/manager/IFplManager.h"
#include "flightplan/storage/IFlightPlanStorage.h"
#include "framework/threads/InterruptibleThread.h"
#include "services/dispatcher/AircraftUtilsAdapter.h"
#include "services/dispatcher/IAircraftsAndFlights.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace zuz::com {
class IEfbClient;
}

namespace flight {

/// Polls the ground service for the flights of a window around now, replaces its
/// list with each reply, stores each flight's plan under the flight key and folds
/// the EFB states of each flight from its status notifications.
class AircraftsAndFlights final : public IAircraftsAndFlights {
public:
    struct Settings {
        std::int64_t trackFlightsBeforeNowSec = 10800;
        std::int64_t trackFlightsAfterNowSec = 10800;
        std::int64_t observedPositionExpirationSec = 1800;
    };

    /// Every service may be null; what needs a missing one is skipped.
    AircraftsAndFlights(fpln::IFplManager* fplManager, fpln::IFlightPlanStorage* storage,
                        zuz::com::IEfbClient* efbClient, const Settings& settings,
                        AircraftUtilsFactory predictionFactory = defaultAircraftUtilsFactory());
    ~AircraftsAndFlights() override;
    AircraftsAndFlights(const AircraftsAndFlights&) = delete;
    AircraftsAndFlights& operator=(const AircraftsAndFlights&) = delete;

    void addObserver(AircraftsAndFlightsObserver* observer) override;
    void removeObserver(AircraftsAndFlightsObserver* observer) override;
    void getFlightKeys(std::vector<std::string>& keys) override;
    bool getPosition(const std::string& key, std::int64_t time, zuz::com::AircraftPosition& position,
                     bool& observed) override;
    std::int64_t getObservedPositionExpirationSec() override { return mSettings.observedPositionExpirationSec; }
    bool getAircraft(const std::string& key, FlightEntry& aircraft) override;
    bool getFlightPlan(const std::string& key, TFlightPlanElements& plan) override;
    bool getEfbStates(const std::string& key, std::list<EfbStateEntry>& states) override;
    bool getFlight(const std::string& key, FlightEntry& flight) override;
    void getFlights(std::map<std::string, FlightEntry>& flights) override;
    void setActiveFlight(const std::string& key) override;
    std::string getActiveFlight(std::string& key) override;
    bool startAutoUpdate(std::int32_t periodSeconds) override;
    void stopAutoUpdate() override;
    void requestFlights() override;
    void processReceivedData(const zuz::com::Message& message) override;

    /// Called on the thread that processed a reply, after each one taken into the list (not one that could not
    /// be read). Set before the first reply can come.
    void setListTakenListener(std::function<void()> listener) { mListTaken = std::move(listener); }

    /// Notification types the folding does not know, told in one line for all the flights of a reply.
    struct UnknownTypes {
        std::size_t count = 0;
        std::string first;
        void log() const;
    };

    /// Rebuilds the EFB states of a flight from its status notifications; unknown types are logged once.
    static void updateEfbsState(const FlightEntry& flight, const std::list<StatusNotificationEntry>& notifications,
                                std::list<EfbStateEntry>& states);
    /// The same, counting unknown types into `unknown` for the caller to log.
    static void updateEfbsState(const FlightEntry& flight, const std::list<StatusNotificationEntry>& notifications,
                                std::list<EfbStateEntry>& states, UnknownTypes& unknown);

    /// How long one second of a polling period lasts; tests shorten it.
    std::int64_t mMicrosPerPeriodSecond = 1000000;
    /// Passes the current poller has ended (each asks once, then sleeps a period).
    std::size_t pollPasses() const { return mWorker.sleepsBegun(); }
    /// The poller stopped on request has left its loop.
    bool pollerEnded() const { return mWorker.hasEnded(); }

private:
    void pollLoop(std::int64_t periodMicros);
    void notifyUpdated(const std::string& key);
    void notifyRemoved(const std::string& key);

    fpln::IFplManager* mFplManager;
    fpln::IFlightPlanStorage* mStorage;
    zuz::com::IEfbClient* mEfbClient;
    const Settings mSettings;
    AircraftUtilsFactory mPredictionFactory;
    std::function<void()> mListTaken;

    std::mutex mObserverMutex;
    std::set<AircraftsAndFlightsObserver*> mObservers;

    std::mutex mFlightsMutex;
    std::map<std::string, FlightEntry> mFlights;
    std::map<std::string, std::unique_ptr<IAircraftUtils>> mPredictions;

    std::atomic<std::int64_t> mLastUpdate{0};
    // The two ends of the last range belong together, so they share one small lock.
    std::mutex mRangeMutex;
    zuz::com::TimeRange mLastRange;

    InterruptibleThread mWorker;
};

}  // namespace flight
