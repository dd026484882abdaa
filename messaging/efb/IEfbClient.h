#pragma once

#include "messaging/efb/IClient.h"
#include "weather/records/WxDescriptorRecords.h"

#include <string>

namespace zuz::com {

struct AiracDescriptor;
struct AocEfbStateNotificationList;
struct AocFlightProfiles;
struct AocProfileAssignment;
struct AocProfileRequest;
struct AocStatusMsg;
struct FlightPlanListReq;
struct FlightTrackData;
struct RangeUpdateInfo;
struct UniqueFlight;

/// The requests the back-end services send to the ground service. Each builds
/// its payload before it returns, so callers keep their records.
class IEfbClient : public IClient {
public:
    /// The "WxDownload error" text of a weather download cut by a lost connection.
    static constexpr const char* kInterruptedText = "Weather download interrupted";
    /// The "WxDownload error" text of a weather request the broker refused because no ground service took
    /// it; the request is asked again meanwhile.
    static constexpr const char* kNotAnsweringText = "Ground service not answering";
    /// The same while the broker refuses the request (a full queue set to reject publishes), does not confirm it
    /// in time, or it cannot be published while the connection is up (WeatherWaitTexts.h picks one by cause).
    static constexpr const char* kRefusingText = "Data center refusing requests";
    static constexpr const char* kNotConfirmingText = "Data center not confirming requests";
    static constexpr const char* kNotGoingOutText = "Requests not going out";
    /// The customization request as "RequestFailed" names it.
    static constexpr const char* kFeaturesRequest = "Features";

    /// How long the reply to a request is awaited, in seconds; it follows the bound link.
    virtual double requestExpiration() const = 0;
    /// policy "single": one reply for the whole request; anything else: one per frame.
    virtual void RequestWeatherData(const WxDescriptor& request, const std::string& policy) = 0;
    virtual bool RequestFlightPlan(const UniqueFlight& flight) = 0;
    virtual bool RequestFlightPlanList(const FlightPlanListReq& request) = 0;
    virtual bool RequestPreflightBriefing(const UniqueFlight& flight) = 0;
    /// Returns the request's correlation id, which its reply carries back where the link gives one; empty when
    /// it could not be queued. The id is known before the request goes out, so its reply is never one of nothing.
    virtual std::string RequestAiracData(const AiracDescriptor& descriptor) = 0;
    virtual void RequestFeatures(const std::string& hash) = 0;
    virtual void SendFlightTrackData(const FlightTrackData& track) = 0;
    virtual void SendAocStatusMsg(const AocStatusMsg& status) = 0;
    virtual void SendAocProfileRequest(const AocProfileRequest& request) = 0;
    virtual void SendAocProfiles(const AocFlightProfiles& profiles) = 0;
    virtual void AocAssignProfile(const AocProfileAssignment& assignment) = 0;
    virtual void SendAocEfbStateNotification(const AocEfbStateNotificationList& list) = 0;
    virtual void RequestFlights(const RangeUpdateInfo& range) = 0;
    virtual void RequestFlightPlans(const RangeUpdateInfo& range) = 0;
    /// The connection is lost: the pending weather requests are reported as not
    /// completed and asked again, for what is still missing, once it is back.
    virtual void CancelWxDownload() = 0;
};

}  // namespace zuz::com
