#pragma once

#include "messaging/payloads/FlightRecords.h"

#include <functional>
#include <string>

struct TFlightPlanElements;

namespace fpln {

/// Result codes of storing a raw plan under a name.
enum StoreResult : int {
    kStoreDisabled = 0,
    kStoreEmptyText = 1,
    kStoreNoWaypoints = 2,
    kStoreParseError = 3,
    kStoreInvalid = 4,
    kStoreStored = 6,
};

/// The entry of every flight plan into the program.
class IFplManager {
public:
    using PostProcessingHandler = std::function<void(TFlightPlanElements&)>;

    /// Posted while a sent request, whose reply a lost connection took, waits for the
    /// connection to be asked again ("WAITING"), and once that wait ends ("DONE").
    static constexpr const char* kRequestNotice = "FlightPlan request";
    static constexpr const char* kRequestWaiting = "WAITING";
    static constexpr const char* kRequestDone = "DONE";

    virtual ~IFplManager() = default;
    virtual bool RequestFlightPlan(const zuz::com::UniqueFlight& flight) = 0;
    virtual bool RequestFlightPlanList(int hoursAhead) = 0;
    virtual bool ProcessXml(const std::string& path) = 0;
    /// Answers whether the outcome of a load is still wanted; false discards it.
    using KeepOutcome = std::function<bool()>;
    /// ProcessXml that asks keep once the plan is read: when it answers false the plan is
    /// neither stored nor announced (the user cancelled the load). A manager that cannot be
    /// cancelled loads as ProcessXml does.
    virtual bool ProcessXmlUnlessCancelled(const std::string& path, const KeepOutcome& keep) {
        static_cast<void>(keep);
        return ProcessXml(path);
    }
    /// The user no longer wants the plan asked for: it is not asked again, and its reply
    /// is not loaded.
    virtual void cancelFlightPlanRequest() {}
    virtual int ProcessFpln(const std::string& rawFpln, const std::string& planName) = 0;
    virtual zuz::com::UniqueFlight getRequestedFlight() = 0;
    virtual void setSourceInfo(const std::string& sourceType, const std::string& timestamp) = 0;
    virtual void getSourceInfo(std::string& sourceType, std::string& timestamp) = 0;
    virtual void setPostProcessingHandler(PostProcessingHandler handler) = 0;
    virtual void clearPostProcessingHandler() = 0;
    virtual void createFplnNotification(const std::string& text) = 0;
    virtual std::string uniqueFlightKey(const zuz::com::UniqueFlight& flight) = 0;
    virtual bool getActiveUniqueFlight(zuz::com::UniqueFlight& flight) = 0;
    /// true: the last loaded plan is saved and can be loaded again after a restart; false: neither.
    virtual void setPersistLastFlightPlan(bool persist) = 0;
    virtual void saveLoadedFpln(const std::string& rawFpln, const std::string& timestamp) = 0;
    virtual void loadLastFpln() = 0;
    /// The content of the "FlightPlan loaded" by which the restore of the saved plan told its outcome while no one
    /// listened, as when the services start before the screen; given once, then empty. Empty when there is none.
    virtual std::string takeUnheardRestoreOutcome() { return std::string(); }
};

}  // namespace fpln
