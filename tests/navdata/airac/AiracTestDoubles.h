/*
 * Gives the navigation-data tests an EFB client and a notification listener that keep what reaches
 * them for later comparison. Each class guards its list with its own mutex, because requests and
 * notifications may arrive on threads other than the test's. Readers get copies of the list. Hooks
 * run after the mutex is released, so a hook can call the accessors of the same object, which
 * would otherwise deadlock on the non-recursive mutex.
 */
#pragma once

#include "framework/notifications/NotificationManager.h"
#include "messaging/efb/IEfbClient.h"
#include "messaging/payloads/AiracDescriptorCodec.h"
#include "tests/support/Eventually.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kivtest {

/// An EFB client that records the navigation-data requests and sends nothing. Each request gets the id
/// "airac-" and its number, counted from 1.
class FakeAiracEfbClient final : public zuz::com::IEfbClient {
public:
    // Only what isReady() answers, not a gate: RequestAiracData() records a request while this is
    // false too. Atomic, so a test can flip it while another thread polls.
    std::atomic<bool> ready{true};
    /// Called with each request, on the requesting thread, after it is recorded.
    std::function<void(const zuz::com::AiracDescriptor&)> onRequest;

    std::vector<zuz::com::AiracDescriptor> requests() const {
        std::lock_guard lock(mMutex);
        return mRequests;
    }
    std::vector<int> actions() const {
        std::vector<int> result;
        for (const auto& request : requests()) result.push_back(request.action);
        return result;
    }
    /// The correlation id of the request of that number, counted from 1 over the client's life.
    static std::string idOf(int number) { return "airac-" + std::to_string(number); }
    /// The id of the last request.
    std::string lastId() const {
        // Before the first request mSent is 0 and the result is airac-0, an id no request gets.
        std::lock_guard lock(mMutex);
        return idOf(mSent);
    }
    void clear() {
        std::lock_guard lock(mMutex);
        // mSent stays, so ids are not reused: after two requests and a clear the next one is
        // airac-3, although requests() then holds one entry.
        mRequests.clear();
    }

    bool isReady() override { return ready.load(); }
    std::string RequestAiracData(const zuz::com::AiracDescriptor& descriptor) override {
        std::string id;
        {
            // Recording and numbering share one lock, so concurrent requests stand in the list in
            // the order of their ids.
            std::lock_guard lock(mMutex);
            mRequests.push_back(descriptor);
            id = idOf(++mSent);
        }
        // The hook finishes before the caller receives the id, so a hook that answers at once does
        // so before the caller knows which id to expect.
        if (onRequest) onRequest(descriptor);
        return id;
    }

    void PublishMessage(const zuz::com::Message&) override {}
    void onMessage(zuz::com::IAbstractComAdapter*, const zuz::com::Message&) override {}
    void onComEvent(int, const std::string&) override {}
    void RequestWeatherData(const WxDescriptor&, const std::string&) override {}
    bool RequestFlightPlan(const zuz::com::UniqueFlight&) override { return false; }
    bool RequestFlightPlanList(const zuz::com::FlightPlanListReq&) override { return false; }
    bool RequestPreflightBriefing(const zuz::com::UniqueFlight&) override { return false; }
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
    mutable std::mutex mMutex;
    std::vector<zuz::com::AiracDescriptor> mRequests;
    int mSent = 0;
};

/// Records the contents of one notification name, in posting order.
class NotificationRecorder {
public:
    NotificationRecorder(zuz::INotificationManager& manager, std::string name) : mManager(manager), mName(std::move(name)) {
        // Registered in the body, when all members are built, since a notification may come in at
        // once. The lambda holds this, hence the deleted copy operations and the unregistering in
        // the destructor; the manager must outlive the recorder.
        mHandle = mManager.registerListener(mName, [this](const std::string&, const std::string& content) {
            std::function<void(const std::string&)> hook;
            {
                std::lock_guard lock(mMutex);
                mContents.push_back(content);
                // Copied under the lock, so setHook() can replace it meanwhile; a notification
                // already past this point still runs the old one.
                hook = onNotify;
            }
            if (hook) hook(content);
        });
    }
    ~NotificationRecorder() { mManager.unregister(mName, mHandle); }
    NotificationRecorder(const NotificationRecorder&) = delete;
    NotificationRecorder& operator=(const NotificationRecorder&) = delete;

    std::vector<std::string> contents() const {
        std::lock_guard lock(mMutex);
        return mContents;
    }
    int count(const std::string& content) const {
        const auto all = contents();
        return static_cast<int>(std::count(all.begin(), all.end(), content));
    }
    bool waitFor(const std::string& content, int times = 1) {
        // At least, not exactly, and counted since construction or the last clear(), so a content
        // that came before the wait satisfies it too.
        return eventually([&] { return count(content) >= times; });
    }
    void clear() {
        std::lock_guard lock(mMutex);
        mContents.clear();
    }

    /// Runs on the posting thread after each content is recorded.
    void setHook(std::function<void(const std::string&)> hook) {
        std::lock_guard lock(mMutex);
        onNotify = std::move(hook);
    }

private:
    std::function<void(const std::string&)> onNotify;
    zuz::INotificationManager& mManager;
    std::string mName;
    int mHandle = 0;
    mutable std::mutex mMutex;
    std::vector<std::string> mContents;
};

}  // namespace kivtest
