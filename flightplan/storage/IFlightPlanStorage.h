#pragma once

#include <string>
#include <vector>

struct TFlightPlanElements;

namespace fpln {

/// The program's flight plans in memory, each under a name, and the name of the active one.
class IFlightPlanStorage {
public:
    /// A copy of the plan of the name, or an empty plan.
    virtual TFlightPlanElements getFlightPlan(const std::string& name) = 0;
    virtual bool hasFlightPlan(const std::string& name) = 0;
    /// In byte order.
    virtual std::vector<std::string> getFlightPlanNames() = 0;
    virtual void setFlightPlan(const std::string& name, const TFlightPlanElements& plan) = 0;
    virtual void copyFlightPlan(const std::string& targetName, const std::string& sourceName) = 0;
    virtual void clearFlightPlan(const std::string& name) = 0;
    virtual void removeFlightPlan(const std::string& name) = 0;
    virtual void setActiveFlightPlan(const std::string& name) = 0;
    virtual std::string getActiveFlightPlanName() = 0;
    virtual ~IFlightPlanStorage() = default;
};

}  // namespace fpln
