/*
 * Stands in for a client so that tests can see and steer weather requests. A request is recorded
 * first, then waits while the client is held, then either throws once or goes on to the forwarding
 * client, if there is one. Tests on another thread use waitFor to learn that a request has arrived
 * and release to let it go on. One mutex and one condition variable serve both kinds of waiting.
 * The other calls of the interface do nothing or return fixed values.
 */
#pragma once

#include "messaging/efb/IEfbClient.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace wxdltest {

/// An EFB client that keeps every weather request handed to it, optionally passes it on
/// to a real client, and can hold the caller inside RequestWeatherData until released.
class RecordingWxClient final : public zuz::com::IEfbClient {
public:
    struct Request {
        WxDescriptor descriptor;
        std::string policy;
    };

    explicit RecordingWxClient(zuz::com::IEfbClient* forwardTo = nullptr) : mForward(forwardTo) {}

    void RequestWeatherData(const WxDescriptor& request, const std::string& policy) override {
        std::unique_lock lock(mMutex);
        mRequests.push_back({request, policy});
        // Announced before the hold, so waitFor can report a request whose caller is still blocked
        // here.
        mChanged.notify_all();
        // The wait gives up the mutex, so the test can count requests and call release()
        // meanwhile. Without a release() the caller stays blocked for good.
        mChanged.wait(lock, [this] { return !mHold; });
        // Looked at after the hold, so throwNext() also hits a call that is already waiting, once
        // it is released. The flag is cleared first, so one call throws, and that request is not
        // forwarded.
        if (mThrowNext) {
            mThrowNext = false;
            throw std::runtime_error("client broke");
        }
        // Unlocked before forwarding, so that a slow client, or one that calls back into this
        // object, does not block on the mutex.
        lock.unlock();
        if (mForward != nullptr) {
            mForward->RequestWeatherData(request, policy);
        }
    }

    std::vector<Request> requests() const {
        std::lock_guard lock(mMutex);
        return mRequests;
    }
    std::size_t count() const {
        std::lock_guard lock(mMutex);
        return mRequests.size();
    }
    // Counts all requests since construction, not since the call: after one request, waitFor(2)
    // waits for one more. Returns false if the limit passes first.
    bool waitFor(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(3)) const {
        std::unique_lock lock(mMutex);
        return mChanged.wait_for(lock, limit, [&] { return mRequests.size() >= count; });
    }
    /// While held, RequestWeatherData returns only after release().
    void hold() {
        std::lock_guard lock(mMutex);
        mHold = true;
    }
    /// The next RequestWeatherData throws after recording its request.
    void throwNext() {
        std::lock_guard lock(mMutex);
        mThrowNext = true;
    }
    void release() {
        std::lock_guard lock(mMutex);
        mHold = false;
        // Wakes every waiter, since blocked callers and waitFor share the condition variable and
        // each checks its own condition.
        mChanged.notify_all();
    }

    void PublishMessage(const zuz::com::Message&) override {}
    void onMessage(zuz::com::IAbstractComAdapter*, const zuz::com::Message&) override {}
    void onComEvent(int, const std::string&) override {}
    bool RequestFlightPlan(const zuz::com::UniqueFlight&) override { return false; }
    bool RequestFlightPlanList(const zuz::com::FlightPlanListReq&) override { return false; }
    bool RequestPreflightBriefing(const zuz::com::UniqueFlight&) override { return false; }
    std::string RequestAiracData(const zuz::com::AiracDescriptor&) override { return {}; }
    void RequestFeatures(const std::string&) override {}
    void SendFlightTrackData(const zuz::com::FlightTrackData&) override {}
    void SendAocStatusMsg(const zuz::com::AocStatusMsg&) override {}
    void SendAocProfileRequest(const zuz::com::AocProfileRequest&) override {}
    void SendAocProfiles(const zuz::com::AocFlightProfiles&) override {}
    void AocAssignProfile(const zuz::com::AocProfileAssignment&) override {}
    void SendAocEfbStateNotification(const zuz::com::AocEfbStateNotificationList&) override {}
    void RequestFlights(const zuz::com::RangeUpdateInfo&) override {}
    void RequestFlightPlans(const zuz::com::RangeUpdateInfo&) override {}
    void CancelWxDownload() override {}
    double requestExpiration() const override { return 120.0; }

private:
    // Not owned: it has to outlive this object, and null means that requests are only recorded.
    zuz::com::IEfbClient* mForward;
    mutable std::mutex mMutex;
    mutable std::condition_variable mChanged;
    std::vector<Request> mRequests;
    bool mHold = false;
    bool mThrowNext = false;
};

/// product -> "issueStart-issueEnd validityStart-validityEnd tiles=a,b fragments=c" lines, relative to t0.
inline std::vector<std::string> describe(const WxDescriptorSet& set, std::int64_t t0) {
    std::vector<std::string> lines;
    for (const auto& [product, issues] : set) {
        for (const auto& [key, issue] : issues) {
            for (const auto& [validity, frame] : issue) {
                // One line for each validity, so an issue without any leaves no trace. With t0 =
                // 1000, product P, issue 1000 to 1600, validity 1300 to 1900 and tiles a and b,
                // the line is "P 0..600 300..900 tiles=a,b, fragments=". Each id is followed by a
                // comma, the last one too.
                std::string line = product + " " + std::to_string(key.start - t0) + ".." + std::to_string(key.end - t0) +
                                   " " + std::to_string(validity.start - t0) + ".." + std::to_string(validity.end - t0);
                line += " tiles=";
                for (const auto& [id, entry] : frame.tiles) {
                    line += id + ",";
                }
                line += " fragments=";
                for (const auto& [id, entry] : frame.fragments) {
                    line += id + ",";
                }
                lines.push_back(line);
            }
        }
    }
    return lines;
}

}  // namespace wxdltest
