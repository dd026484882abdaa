#pragma once

// What the dispatcher stores need of the flight-plan manager, the flight-plan
// storage and the position prediction along a plan. The stores use them only
// through the interfaces below, so the real classes plug in without touching
// the stores.
//
// The flight-plan library has classes of the same names. These stand-ins sit in
// an inline namespace of their own so that a program linking both libraries
// never mixes their (differently laid out) inline members and vtables.

#include "flightplan/geodesy/LatLon.h"
#include "messaging/payloads/FlightRecords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

inline namespace dispatcher_standins {

/// A parsed flight plan, as far as the dispatcher stores pass it on.
struct TFlightPlanElements {
    std::string name;
    std::vector<LatLon> waypoints;
};

}  // namespace dispatcher_standins

namespace fpln {
inline namespace dispatcher_standins {

class IFplManager {
public:
    /// What ProcessFpln reports when it parsed and stored the plan.
    static constexpr int kStored = 6;

    /// Parses the raw text, completes it and stores it under the plan name;
    /// kStored on success, another code otherwise.
    virtual int ProcessFpln(const std::string& rawText, const std::string& planName) = 0;
    /// Announces the state of the active plan for the dispatch text as an
    /// "AircraftState" notification.
    virtual void createFplnNotification(const std::string& text) = 0;
    /// The flight key of the flight.
    virtual std::string uniqueFlightKey(const zuz::com::UniqueFlight& flight) = 0;
    /// Fills the flight of the active plan; false when there is none.
    virtual bool getActiveUniqueFlight(zuz::com::UniqueFlight& flight) = 0;
    virtual ~IFplManager() = default;
};

class IFlightPlanStorage {
public:
    /// The plan stored under the name, or an empty plan.
    virtual TFlightPlanElements getFlightPlan(const std::string& name) = 0;
    virtual bool hasFlightPlan(const std::string& name) = 0;
    virtual void setActiveFlightPlan(const std::string& name) = 0;
    virtual std::string getActiveFlightPlanName() = 0;
    virtual ~IFlightPlanStorage() = default;
};

}  // namespace dispatcher_standins
}  // namespace fpln

inline namespace dispatcher_standins {

/// A position report fed to a prediction: seconds since 1970, position, track in radians.
struct PositionFix {
    std::int64_t time = 0;
    LatLon position;
    double track = 0.0;
};

/// A flight plan with the last position fix of the aircraft flying it.
class IAircraftUtils {
public:
    enum PredictionResult { NotDeparted = 0, EnRoute = 1, Arrived = 2, Failed = 3 };

    virtual void setFlightPlan(const TFlightPlanElements& plan) = 0;
    virtual void markDirty() = 0;
    virtual bool isDirty() const = 0;
    virtual void updatePosition(const PositionFix& fix) = 0;
    /// bearing in radians.
    virtual int predictPosition(std::int64_t now, LatLon& position, double& bearing) = 0;
    virtual ~IAircraftUtils() = default;
};

/// Makes a fresh (dirty) prediction state for one flight.
using AircraftUtilsFactory = std::function<std::unique_ptr<IAircraftUtils>()>;

}  // namespace dispatcher_standins
