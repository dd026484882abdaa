#pragma once

#include "tools/groundsim/lib/CustomizationDocument.h"
#include "tools/groundsim/lib/DispatcherFlights.h"
#include "tools/groundsim/lib/ProfileAssignments.h"
#include "tools/groundsim/lib/WeatherPackage.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zuz::com {
class Message;
struct AocFlightProfiles;
}

namespace groundsim {

/// One reply to send: its type number, payload bytes and the headers it
/// carries besides those echoed from the request.
struct Reply {
    Reply() = default;
    Reply(int replyType, std::string replyPayload, std::map<std::string, std::string> replyHeaders = {})
        : type(replyType), payload(std::move(replyPayload)), headers(std::move(replyHeaders)) {}

    int type = 0;
    std::string payload;
    std::map<std::string, std::string> headers;
};

/// Answers each request kind of the EFB client with well-formed generated
/// data of the right reply type. It ships no data of the real ground service.
class ReplyGenerator {
public:
    explicit ReplyGenerator(std::size_t tileBytes = 1024) : mPackages(tileBytes) {}

    /// The replies to one request, in sending order; empty for requests that get
    /// none (status, profile assignment, EFB state) and for unknown types.
    std::vector<Reply> repliesTo(const zuz::com::Message& request) const;
    /// The same replies, each handed to `send` as soon as it is made: a weather reply of many
    /// frames goes frame by frame, so that the client sees its download progress. No further frame
    /// is made once `goOn` (when given) says no.
    void eachReplyTo(const zuz::com::Message& request, const std::function<void(Reply)>& send,
                     const std::function<bool()>& goOn = {}) const;

    /// The reply type of a request type; 0 when it gets no reply.
    static int replyTypeOf(int requestType);

    /// The profiles every profile list (24) holds.
    static zuz::com::AocFlightProfiles generatedProfiles();

    /// A pushed notification (type 14) with the given type and text.
    static Reply notification(const std::string& type, const std::string& text);

    /// The "dispatch.mode" of the customization the features replies carry. Set
    /// before the generator answers on another thread.
    void setDispatchMode(const std::string& mode) { mCustomization = customizationDocument(mode); }
    /// Gridded weather as it was (or will be) at `epoch` now, drifting on from there; set
    /// before the generator answers on another thread.
    void setWeatherEpoch(std::int64_t epoch, std::int64_t now) { mPackages.setWeatherTimeShift(epoch - now); }
    /// Breaks every gridded tile of the weather packages from now on.
    void setTileDamage(WeatherPackageGenerator::TileDamage damage) { mPackages.setTileDamage(damage); }
    /// The weather packages as this generator makes them.
    const WeatherPackageGenerator& packages() const { return mPackages; }

    /// Serves a dispatcher's 40 flights (DispatcherFlights) in the flight and
    /// flight-plan lists. Set before the generator answers on another thread.
    void setDispatcherFlights(bool served) { mDispatcherFlights = served; }
    /// Serves those flights around the fixed moment (seconds since 1970) in place of the
    /// moment of each request, so that their block times stay put while the clock runs on
    /// past them. Set before the generator answers on another thread.
    void setDispatcherFlightsMoment(std::int64_t moment) {
        mDispatcherFlights = true;
        mDispatcherMoment = moment;
    }
    /// The demo's assignments, which the dispatcher's flights carry; they must outlive the
    /// generator. Set before the generator answers on another thread.
    void setAssignments(const ProfileAssignments* assignments) { mAssignments = assignments; }
    /// Profile sends are then acknowledged as saved under their name followed by the suffix,
    /// as when another profile of that name was saved at the same time. Set before answering.
    void setRenameSuffix(const std::string& suffix) { mRenameSuffix = suffix; }

private:
    void eachWeatherReply(const zuz::com::Message& request, const std::function<void(Reply)>& send,
                          const std::function<bool()>& goOn) const;
    /// The replies to every request but a weather request.
    std::vector<Reply> otherRepliesTo(const zuz::com::Message& request) const;
    /// The dispatcher's flights as served now.
    DispatcherFlights dispatcherDay() const;

    WeatherPackageGenerator mPackages;
    std::string mCustomization = customizationDocument();
    bool mDispatcherFlights = false;
    std::optional<std::int64_t> mDispatcherMoment;
    const ProfileAssignments* mAssignments = nullptr;
    std::string mRenameSuffix;
};

}  // namespace groundsim
