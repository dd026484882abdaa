#pragma once

#include "services/dispatcher/DispatcherFlightRecords.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct TFlightPlanElements;

namespace zuz::com {
class Message;
}

namespace flight {

class IFlightPlanNumbers;

/// Learns which flight numbers changed; called one key at a time.
class FlightPlanNumbersObserver {
public:
    virtual void flightNumberUpdated(const std::string& key, IFlightPlanNumbers* store) = 0;
    virtual void flightNumberRemoved(const std::string& key, IFlightPlanNumbers* store) = 0;
    virtual ~FlightPlanNumbersObserver() = default;
};

/// The dispatcher's flight numbers, keyed by flight-number key, each with its latest plan.
class IFlightPlanNumbers {
public:
    virtual ~IFlightPlanNumbers() = default;

    virtual void addObserver(FlightPlanNumbersObserver* observer) = 0;
    virtual void removeObserver(FlightPlanNumbersObserver* observer) = 0;
    virtual void getFlightNumberKeys(std::vector<std::string>& keys) = 0;
    virtual bool getFlightPlan(const std::string& key, TFlightPlanElements& plan) = 0;
    virtual bool getFlightPlanEntry(const std::string& key, FlightPlanEntry& entry) = 0;
    virtual void getFlightPlanEntries(std::map<std::string, FlightPlanEntry>& entries) = 0;
    /// The first key, in key order, of an entry with exactly this flight id; empty when none.
    virtual std::string findKeyByFlightId(const std::string& flightId) = 0;
    virtual bool startAutoUpdate(std::int32_t periodSeconds) = 0;
    virtual void stopAutoUpdate() = 0;
    virtual void requestFlightPlans() = 0;
    virtual void processReceivedData(const zuz::com::Message& message) = 0;
};

}  // namespace flight
