#pragma once

#include "PeltoCore/PeltoSer/include/Any.h"
#include "flightplan/manager/IFplManager.h"
#include "flightplan/storage/IFlightPlanStorage.h"
#include "messaging/efb/IEfbDelegates.h"
#include "services/dispatcher/AircraftUtilsAdapter.h"
#include "services/dispatcher/IDispatcherManager.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

namespace sql {
class ISqlServer;
}
namespace zuz {
class ICustomizationManager;
class INotificationManager;
}  // namespace zuz

namespace dispatcher {

/// Owns the dispatcher components from activation to deactivation, hands them
/// the ground service's replies, starts and stops their periodic updates and
/// runs the dispatch of a flight on the aircraft.
///
/// Locks are always taken in the order M1, M2, M3, M4, M5; the component
/// pointers themselves sit under a leaf lock that is never held while calling out.
class DispatcherManager final : public IDispatcherManager,
                                public zuz::com::IEfbFlightsDelegate,
                                public zuz::com::IEfbFlightPlansDelegate,
                                public zuz::com::IEfbAocSettingsDelegate {
public:
    DispatcherManager() = default;
    ~DispatcherManager() override;
    DispatcherManager(const DispatcherManager&) = delete;
    DispatcherManager& operator=(const DispatcherManager&) = delete;

    std::shared_ptr<IProfilesManager> getProfilesManager() override;
    std::shared_ptr<flight::IAircraftsAndFlights> getAircraftsAndFlights() override;
    std::shared_ptr<flight::IFlightPlanNumbers> getFlightPlanNumbers() override;
    std::shared_ptr<IAircraftStatusMsg> getAircraftStatusMsg() override;
    void setMode(int mode) override;
    void startAutoUpdate() override;
    void stopAutoUpdate() override;
    void requestProfile(const zuz::com::UniqueFlight& flight) override;
    void assignProfile(const zuz::com::AocProfileAssignment& assignment) override;
    void onFlightPlanChanged(const zuz::com::UniqueFlight& flight) override;
    void startDispatch(const std::string& text) override;
    void stopDispatch() override;
    bool isDispatched() override;

    /// Throws std::runtime_error without an EFB client or a notification manager.
    void activate(const zuz::ServiceProperties* properties);
    void deactivate();

    void setSqlServer(sql::ISqlServer* server) { mSqlServer = server; }
    void setFlightPlanStorage(fpln::IFlightPlanStorage* storage) { mFlightPlanStorage = storage; }
    void setFplManager(fpln::IFplManager* manager) { mFplManager = manager; }
    void setCustomizationManager(zuz::ICustomizationManager* manager) { mCustomizationManager = manager; }
    void setEfbClient(zuz::com::IEfbClient* client) { mEfbClient = client; }
    void setNotificationManager(zuz::INotificationManager* manager) { mNotificationManager = manager; }
    void unsetSqlServer() { mSqlServer = nullptr; }
    void unsetFlightPlanStorage() { mFlightPlanStorage = nullptr; }
    void unsetFplManager() { mFplManager = nullptr; }
    void unsetCustomizationManager() { mCustomizationManager = nullptr; }
    void unsetEfbClient() { mEfbClient = nullptr; }
    void unsetNotificationManager() { mNotificationManager = nullptr; }
    /// The position prediction handed to the flight list on activation.
    void setAircraftUtilsFactory(AircraftUtilsFactory factory) { mPredictionFactory = std::move(factory); }

    void ProcessFlightsData(zuz::com::IEfbClient* client, const zuz::com::Message& message) override;
    void ProcessFlightPlansData(zuz::com::IEfbClient* client, const zuz::com::Message& message) override;
    void ProcessAocSettingsData(zuz::com::IEfbClient* client, const zuz::com::Message& message) override;
    void ProcessAocSettingsPushAck(zuz::com::IEfbClient* client, const zuz::com::Message& message) override;

    void createDispatchNotification(const std::string& text);

    std::int32_t aircraftsAndFlightsSec() const { return mAircraftsAndFlightsSec.load(); }
    std::int32_t flightPlanNumbersSec() const { return mFlightPlanNumbersSec.load(); }
    std::int32_t profilesManagerSec() const { return mProfilesManagerSec.load(); }
    std::int32_t aircraftStatusMsgSec() const { return mAircraftStatusMsgSec.load(); }

    /// Microseconds in one second of every component's period; tests shorten it.
    std::int64_t mMicrosPerPeriodSecond = 1000000;
    /// One-shot threads launched so far: a listener that launched none has left nothing to happen later.
    std::size_t oneShotsLaunched() const { return mOneShotsLaunched.load(); }

private:
    struct Components {
        std::shared_ptr<IProfilesManager> profiles;
        std::shared_ptr<flight::IAircraftsAndFlights> flights;
        std::shared_ptr<flight::IFlightPlanNumbers> numbers;
        std::shared_ptr<IAircraftStatusMsg> status;
    };

    void readPeriods(const zuz::ServiceProperties& properties);
    void resetPeriods(const std::string& error);
    void onFlightPlanLoaded();
    /// Posts the notification, with empty content, that a reply was taken into a list.
    void announce(const char* notification);
    /// Runs work on a thread of the name that first waits for the previous one,
    /// so starts and stops take effect in call order.
    void launchOneShot(const char* name, void (DispatcherManager::*work)());
    void joinOneShots();
    void runStarter();
    void runStopper();

    std::atomic<int> mMode{0};
    int mFlightPlanLoadHandle = 0;

    std::atomic<zuz::INotificationManager*> mNotificationManager{nullptr};
    std::atomic<zuz::com::IEfbClient*> mEfbClient{nullptr};
    std::atomic<zuz::ICustomizationManager*> mCustomizationManager{nullptr};
    std::atomic<fpln::IFplManager*> mFplManager{nullptr};
    std::atomic<fpln::IFlightPlanStorage*> mFlightPlanStorage{nullptr};
    std::atomic<sql::ISqlServer*> mSqlServer{nullptr};
    AircraftUtilsFactory mPredictionFactory = defaultAircraftUtilsFactory();

    std::mutex mComponentsMutex;
    Components mComponents;

    // Activation and deactivation hold M2 to M5 while they replace the components.
    // Several are only ever taken together through one std::scoped_lock, so no
    // lock order between them has to be kept by hand.
    std::mutex mM1;  // starting and stopping the flight-list store's updates
    std::mutex mM2;  // every call into the profiles manager
    std::mutex mM3;  // flight-list replies and the stop of the flight-list updates
    std::mutex mM4;  // flight-number replies and the start and stop of their updates
    std::mutex mM5;  // dispatch start and stop on the status sender

    std::atomic<std::int32_t> mAircraftsAndFlightsSec{60};
    std::atomic<std::int32_t> mFlightPlanNumbersSec{300};
    std::atomic<std::int32_t> mProfilesManagerSec{300};
    std::atomic<std::int32_t> mAircraftStatusMsgSec{20};

    std::mutex mOneShotMutex;
    std::thread mLastOneShot;
    std::atomic<std::size_t> mOneShotsLaunched{0};
};

}  // namespace dispatcher
