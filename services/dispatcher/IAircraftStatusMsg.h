#pragma once

#include <cstdint>
#include <string>

namespace zuz::com {
struct AocEfbStateNotification;
}

namespace dispatcher {

/// The aircraft's side of the EFB states: collects them and sends them to the ground service.
class IAircraftStatusMsg {
public:
    virtual ~IAircraftStatusMsg() = default;

    virtual std::string getDispatchedFlight() = 0;
    virtual void setDispatchedFlight(const std::string& flight) = 0;
    virtual void addState(const zuz::com::AocEfbStateNotification& state) = 0;
    virtual void send() = 0;
    virtual bool startAutoUpdate(std::int32_t periodSeconds) = 0;
    /// Sends what is pending, then stops the periodic sending.
    virtual void stopAutoUpdate() = 0;
    /// Disabling drops the pending states.
    virtual void setEnabled(bool enabled) = 0;
    /// The active flight (its key; empty for none). When it changes, what was sent on the earlier one is
    /// forgotten: lost with a connection later, it is not sent again as a state of this one.
    virtual void setActiveFlight(const std::string& flight) = 0;
};

}  // namespace dispatcher
