#pragma once

#include <memory>
#include <string>

namespace zuz::com {
struct AocProfileAssignment;
struct UniqueFlight;
}  // namespace zuz::com
namespace flight {
class IAircraftsAndFlights;
class IFlightPlanNumbers;
}  // namespace flight

namespace dispatcher {

/// Posted (empty content) each time a flight list from the ground service has been taken into the list.
inline constexpr const char* kFlightListReceived = "FlightListReceived";
/// Posted (empty content) each time a flight-plans reply from the ground service has been taken into the flight
/// numbers.
inline constexpr const char* kFlightPlansReceived = "FlightPlansReceived";

class IAircraftStatusMsg;
class IProfilesManager;

/// The dispatcher functions: the flight list, the flight numbers, the
/// weather-settings profiles and, on the aircraft, the dispatch of a flight.
class IDispatcherManager {
public:
    virtual ~IDispatcherManager() = default;

    /// Null before activation.
    virtual std::shared_ptr<IProfilesManager> getProfilesManager() = 0;
    virtual std::shared_ptr<flight::IAircraftsAndFlights> getAircraftsAndFlights() = 0;
    virtual std::shared_ptr<flight::IFlightPlanNumbers> getFlightPlanNumbers() = 0;
    virtual std::shared_ptr<IAircraftStatusMsg> getAircraftStatusMsg() = 0;
    /// 2 on the aircraft (pilot), 1 otherwise.
    virtual void setMode(int mode) = 0;
    /// Both return at once; the work runs on a thread of its own, in call order.
    virtual void startAutoUpdate() = 0;
    virtual void stopAutoUpdate() = 0;
    virtual void requestProfile(const zuz::com::UniqueFlight& flight) = 0;
    virtual void assignProfile(const zuz::com::AocProfileAssignment& assignment) = 0;
    virtual void onFlightPlanChanged(const zuz::com::UniqueFlight& flight) = 0;
    virtual void startDispatch(const std::string& text) = 0;
    virtual void stopDispatch() = 0;
    virtual bool isDispatched() = 0;
};

}  // namespace dispatcher
