#pragma once

#include "weather/records/WxDescriptorRecords.h"

#include <cstdint>

namespace zuz::com {

class IEfbClient;
class Message;

// The receivers of the ground service's replies, one interface per kind of
// reply. The EFB client calls them on its message-processing thread and holds
// them without owning them.

class IEfbWxDelegate {
public:
    /// Stores the data of one weather reply.
    virtual void weatherDataReceived(IEfbClient* client, const Message& message) = 0;
    /// Fills missing with the parts of request not received yet.
    virtual void weatherRequestFinished(const WxDescriptor& request, WxDescriptor& missing, bool timedOut) = 0;

protected:
    ~IEfbWxDelegate() = default;
};

class IEfbFplDelegate {
public:
    virtual void ProcessFlightPlan(IEfbClient* client, const Message& message) = 0;
    /// A flight-plan request (not a list) went out as request, whose correlation id its reply
    /// carries. Called on the client's publish thread, after the adapter published it.
    virtual void flightPlanRequestSent(IEfbClient* /*client*/, const Message& /*request*/) {}

protected:
    ~IEfbFplDelegate() = default;
};

class IEfbPreflightBriefingDelegate {
public:
    virtual ~IEfbPreflightBriefingDelegate() = default;
    virtual void ProcessPreflightBriefing(IEfbClient* client, const Message& message) = 0;
};

class IEfbAiracDelegate {
public:
    virtual void ProcessAiracData(IEfbClient* client, const Message& message) = 0;

protected:
    ~IEfbAiracDelegate() = default;
};

class IEfbCustomizationDelegate {
public:
    virtual void ProcessFeaturesData(IEfbClient* client, const Message& message) = 0;

protected:
    ~IEfbCustomizationDelegate() = default;
};

class IEfbFlightsDelegate {
public:
    virtual void ProcessFlightsData(IEfbClient* client, const Message& message) = 0;

protected:
    ~IEfbFlightsDelegate() = default;
};

class IEfbFlightPlansDelegate {
public:
    virtual void ProcessFlightPlansData(IEfbClient* client, const Message& message) = 0;

protected:
    ~IEfbFlightPlansDelegate() = default;
};

class IEfbAocSettingsDelegate {
public:
    virtual void ProcessAocSettingsData(IEfbClient* client, const Message& message) = 0;
    virtual void ProcessAocSettingsPushAck(IEfbClient* client, const Message& message) = 0;

protected:
    ~IEfbAocSettingsDelegate() = default;
};

class IEfbFlightTrackDelegate {
public:
    /// lastLogTime: the acknowledged last log time, seconds since 1970.
    virtual void ProcessFlightTrackAck(IEfbClient* client, std::int64_t lastLogTime) = 0;

protected:
    ~IEfbFlightTrackDelegate() = default;
};

/// Nothing in this program implements it; the client only checks its presence.
class IEfbAocStatusDelegate {
protected:
    ~IEfbAocStatusDelegate() = default;
};

}  // namespace zuz::com
