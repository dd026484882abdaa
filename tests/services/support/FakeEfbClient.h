/*
 * Test doubles for code that talks to an EFB client or posts notifications from other threads.
 * Each keeps its records under a mutex and signals a condition variable after a change, so a test
 * can wait for the nth call instead of sleeping. Counts and lists only grow, so a wait refers to
 * the total since construction, not to what comes after the wait began. The getters return copies,
 * which stay valid while other threads go on recording.
 */
#pragma once

#include "framework/notifications/INotificationManager.h"
#include "messaging/efb/IEfbClient.h"
#include "messaging/message/Message.h"
#include "messaging/payloads/FlightRecords.h"

#include <atomic>
#include <condition_variable>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace kivtest {

/// An EFB client that records the features and briefing requests made through it
/// and can answer a features request at once through a callback.
class FakeEfbClient final : public zuz::com::IEfbClient {
public:
    // Atomic because the test changes it while another thread may be asking.
    std::atomic<bool> ready{true};
    /// Called on the requesting thread with the hash of each features request.
    std::function<void(const std::string&)> onFeatures;

    bool isReady() override {
        // Read before the question counts, so a waiter may change it afterwards.
        const bool answer = ready.load();
        {
            std::lock_guard<std::mutex> lock(mMutex);
            ++mReadyQuestions;
        }
        // Signalled after the lock is released, so a woken waiter does not run straight into a
        // held mutex.
        mChanged.notify_all();
        return answer;
    }
    void PublishMessage(const zuz::com::Message&) override {}
    void onMessage(zuz::com::IAbstractComAdapter*, const zuz::com::Message&) override {}
    void onComEvent(int, const std::string&) override {}

    void RequestFeatures(const std::string& hash) override {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mHashes.push_back(hash);
        }
        mChanged.notify_all();
        // Called without the lock, so the callback may use hashes() or make another request;
        // std::mutex is not recursive and would block. The hash is recorded first, so a waiter can
        // wake before the callback has finished. The callback itself is unguarded and has to be
        // set before requests start.
        if (onFeatures) {
            onFeatures(hash);
        }
    }
    bool RequestPreflightBriefing(const zuz::com::UniqueFlight& flight) override {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mFlights.push_back(flight);
        }
        mChanged.notify_all();
        // Reports success but delivers no briefing; a test has to supply any answer itself.
        return true;
    }

    std::vector<std::string> hashes() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mHashes;
    }
    std::vector<zuz::com::UniqueFlight> flights() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mFlights;
    }
    /// Waits until at least count features requests were made.
    bool waitForFeatures(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        std::unique_lock<std::mutex> lock(mMutex);
        // The condition is checked before sleeping, so calls made earlier count and an already
        // reached total returns at once. The result is false when the limit passes first.
        return mChanged.wait_for(lock, limit, [&] { return mHashes.size() >= count; });
    }
    bool waitForFlights(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        std::unique_lock<std::mutex> lock(mMutex);
        return mChanged.wait_for(lock, limit, [&] { return mFlights.size() >= count; });
    }
    /// Waits until isReady was asked at least count times in all.
    bool waitForReadyQuestions(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        std::unique_lock<std::mutex> lock(mMutex);
        return mChanged.wait_for(lock, limit, [&] { return mReadyQuestions >= count; });
    }

    void RequestWeatherData(const WxDescriptor&, const std::string&) override {}
    // The requests below are neither recorded nor answered: a false or an empty id tells the
    // caller that nothing was sent.
    bool RequestFlightPlan(const zuz::com::UniqueFlight&) override { return false; }
    bool RequestFlightPlanList(const zuz::com::FlightPlanListReq&) override { return false; }
    std::string RequestAiracData(const zuz::com::AiracDescriptor&) override { return {}; }
    void SendFlightTrackData(const zuz::com::FlightTrackData&) override {}
    void SendAocStatusMsg(const zuz::com::AocStatusMsg&) override {}
    void SendAocProfileRequest(const zuz::com::AocProfileRequest&) override {}
    void SendAocProfiles(const zuz::com::AocFlightProfiles&) override {}
    void AocAssignProfile(const zuz::com::AocProfileAssignment&) override {}
    void SendAocEfbStateNotification(const zuz::com::AocEfbStateNotificationList&) override {}
    void RequestFlights(const zuz::com::RangeUpdateInfo&) override {}
    void RequestFlightPlans(const zuz::com::RangeUpdateInfo&) override {}
    void CancelWxDownload() override { ++cancelledDownloads; }
    double requestExpiration() const override { return 120.0; }

    // Atomic and outside the mutex. A cancellation does not signal mChanged, so this counter has
    // to be read or polled.
    std::atomic<int> cancelledDownloads{0};

private:
    // Mutable so that the const getters can lock it.
    mutable std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<std::string> mHashes;
    std::vector<zuz::com::UniqueFlight> mFlights;
    std::size_t mReadyQuestions = 0;
};

/// Records every notification posted under the names it listens to.
class NotificationRecorder {
public:
    struct Posted {
        std::string type;
        std::string content;
    };

    NotificationRecorder(zuz::INotificationManager& manager, const std::vector<std::string>& names) : mManager(manager) {
        for (const std::string& name : names) {
            // The listener captures this, so the recorder must stay at its address. The name is
            // kept with the handle because unregister needs both.
            mHandles.emplace_back(name, manager.registerListener(name, [this](const std::string& type,
                                                                                const std::string& content) {
                {
                    std::lock_guard<std::mutex> lock(mMutex);
                    mPosted.push_back({type, content});
                }
                mChanged.notify_all();
            }));
        }
    }
    // Unregisters before the members go, as a later notification would otherwise write into a
    // destroyed list. The manager is held by reference and has to outlive the recorder.
    ~NotificationRecorder() {
        for (const auto& [name, handle] : mHandles) {
            mManager.unregister(name, handle);
        }
    }
    // A copy would hold the same handles and unregister them a second time, while the listeners
    // kept writing to the original.
    NotificationRecorder(const NotificationRecorder&) = delete;
    NotificationRecorder& operator=(const NotificationRecorder&) = delete;

    // Entries stand in the order in which the listeners took the lock.
    std::vector<Posted> posted() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mPosted;
    }
    std::size_t count(const std::string& type) const {
        std::lock_guard<std::mutex> lock(mMutex);
        std::size_t n = 0;
        for (const Posted& p : mPosted) {
            n += p.type == type ? 1 : 0;
        }
        return n;
    }
    bool waitFor(const std::string& type, std::size_t n, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        std::unique_lock<std::mutex> lock(mMutex);
        // Counts here instead of calling count(), which would lock mMutex again while this thread
        // already holds it.
        return mChanged.wait_for(lock, limit, [&] {
            std::size_t seen = 0;
            for (const Posted& p : mPosted) {
                seen += p.type == type ? 1 : 0;
            }
            return seen >= n;
        });
    }

private:
    zuz::INotificationManager& mManager;
    std::vector<std::pair<std::string, int>> mHandles;
    mutable std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<Posted> mPosted;
};

}  // namespace kivtest
