#pragma once

#include "PeltoCore/PeltoSer/include/Any.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "flightplan/storage/IFlightPlanStorage.h"

#include <map>
#include <mutex>

namespace zuz {
class INotificationManager;
}

namespace fpln {

/// Keeps plans by name and announces every change of a name: "FlightPlan changed", then
/// "FlightPlan changed-empty" or "FlightPlan changed-any". Nothing is persisted. Notifications
/// are posted after every lock is released, so listeners may call back in.
class FlightPlanStorage final : public IFlightPlanStorage {
public:
    FlightPlanStorage() = default;
    FlightPlanStorage(const FlightPlanStorage&) = delete;
    FlightPlanStorage& operator=(const FlightPlanStorage&) = delete;
    ~FlightPlanStorage() override = default;

    TFlightPlanElements getFlightPlan(const std::string& name) override;
    bool hasFlightPlan(const std::string& name) override;
    std::vector<std::string> getFlightPlanNames() override;
    void setFlightPlan(const std::string& name, const TFlightPlanElements& plan) override;
    void copyFlightPlan(const std::string& targetName, const std::string& sourceName) override;
    void clearFlightPlan(const std::string& name) override;
    void removeFlightPlan(const std::string& name) override;
    void setActiveFlightPlan(const std::string& name) override;
    std::string getActiveFlightPlanName() override;

    void activate(const zuz::ServiceProperties* properties);
    void deactivate();
    void setNotificationManager(zuz::INotificationManager* manager) { mNotificationManager = manager; }

private:
    void notifyChanged(const std::string& name);
    void post(const std::string& notification, const std::string& name);

    bool mActive = false;
    std::mutex mPlansMutex;
    std::mutex mNameMutex;
    std::map<std::string, TFlightPlanElements> mPlans;
    std::string mActiveName;
    zuz::INotificationManager* mNotificationManager = nullptr;
};

}  // namespace fpln
