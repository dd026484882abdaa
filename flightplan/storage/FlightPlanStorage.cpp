/*
 * Holds flight plans in a map by name and tells listeners when one is stored, copied, cleared or
 * made active. The plans and the active name each have their own mutex, and no method holds both
 * at once, so there is no lock order to keep. Methods that change a plan do so in an inner scope
 * and call notifyChanged once the lock is gone. Plans go in and out as copies, so a caller changes
 * a stored plan only by setting it again.
 */
#include "flightplan/storage/FlightPlanStorage.h"

#include "framework/logger/Logger.h"
#include "framework/notifications/INotificationManager.h"

namespace fpln {

namespace {

constexpr zuz::ModuleId kModule = zuz::moduleId("FPLS");

/// A plan needs two waypoints to be a route.
bool isEmptyPlan(const TFlightPlanElements& plan) {
    // Counts waypoints only: a plan with an identifier, airports and a single waypoint is still
    // announced as empty.
    return plan.waypoints.size() < 2;
}

}  // namespace

TFlightPlanElements FlightPlanStorage::getFlightPlan(const std::string& name) {
    const std::lock_guard<std::mutex> lock(mPlansMutex);
    const auto found = mPlans.find(name);
    // Looks up with find, as operator[] would add an empty plan under an unknown name. The caller
    // can't tell an unknown name from a cleared plan here; hasFlightPlan can.
    return found == mPlans.end() ? TFlightPlanElements() : found->second;
}

bool FlightPlanStorage::hasFlightPlan(const std::string& name) {
    const std::lock_guard<std::mutex> lock(mPlansMutex);
    return mPlans.count(name) != 0;
}

std::vector<std::string> FlightPlanStorage::getFlightPlanNames() {
    const std::lock_guard<std::mutex> lock(mPlansMutex);
    std::vector<std::string> names;
    names.reserve(mPlans.size());
    for (const auto& entry : mPlans) {
        names.push_back(entry.first);
    }
    return names;
}

void FlightPlanStorage::setFlightPlan(const std::string& name, const TFlightPlanElements& plan) {
    {
        const std::lock_guard<std::mutex> lock(mPlansMutex);
        mPlans[name] = plan;
    }
    notifyChanged(name);
}

// An unknown source leaves the target as it was and posts nothing, as does copying a name onto
// itself.
void FlightPlanStorage::copyFlightPlan(const std::string& targetName, const std::string& sourceName) {
    if (targetName == sourceName) {
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(mPlansMutex);
        const auto source = mPlans.find(sourceName);
        if (source == mPlans.end()) {
            return;
        }
        // Adding the target to a std::map keeps iterators valid, so source can still be read here.
        mPlans[targetName] = source->second;
    }
    notifyChanged(targetName);
}

void FlightPlanStorage::clearFlightPlan(const std::string& name) {
    {
        const std::lock_guard<std::mutex> lock(mPlansMutex);
        // The name stays in the map with an empty plan, so hasFlightPlan still returns true for
        // it.
        mPlans[name] = TFlightPlanElements();
    }
    notifyChanged(name);
}

// Drops the active name before the plan, in a separate lock scope, so the active name does not
// outlast the plan it refers to.
void FlightPlanStorage::removeFlightPlan(const std::string& name) {
    {
        const std::lock_guard<std::mutex> lock(mNameMutex);
        if (mActiveName == name) {
            mActiveName.clear();
        }
    }
    const std::lock_guard<std::mutex> lock(mPlansMutex);
    mPlans.erase(name);
}

// The name is not looked up among the plans, so it may be activated before its plan is stored.
void FlightPlanStorage::setActiveFlightPlan(const std::string& name) {
    {
        const std::lock_guard<std::mutex> lock(mNameMutex);
        mActiveName = name;
    }
    post("Active FlightPlan changed", name);
}

std::string FlightPlanStorage::getActiveFlightPlanName() {
    const std::lock_guard<std::mutex> lock(mNameMutex);
    return mActiveName;
}

void FlightPlanStorage::activate(const zuz::ServiceProperties* /*properties*/) {
    ZUZ_LOG(zuz::LOG_DEBG, kModule,
            "******************************\n"
                << "FlightPlanStorage::activate()\n"
                << "******************************");
    mActive = true;
}

void FlightPlanStorage::deactivate() {
    ZUZ_LOG(zuz::LOG_DEBG, kModule,
            "******************************\n"
                << "FlightPlanStorage::deactivate()\n"
                << "******************************");
    mActive = false;
}

// Must be called without mPlansMutex held: getFlightPlan takes it again, and std::mutex is not
// recursive. The plan is read anew after the first notification, so the second one reflects what a
// listener may have stored meanwhile.
void FlightPlanStorage::notifyChanged(const std::string& name) {
    post("FlightPlan changed", name);
    const TFlightPlanElements plan = getFlightPlan(name);
    post(isEmptyPlan(plan) ? "FlightPlan changed-empty" : "FlightPlan changed-any", name);
}

void FlightPlanStorage::post(const std::string& notification, const std::string& name) {
    if (mNotificationManager == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, kModule, "FlightPlanStorage: notification manager is not set; " << notification
                                                                                               << " not posted");
        return;
    }
    mNotificationManager->notify(notification, name);
}

}  // namespace fpln
