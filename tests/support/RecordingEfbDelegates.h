/*
 * Takes the messages handed to the delegate operations and keeps the operation's name, message
 * type, correlation id and payload text of each in one list, in order of arrival. The message
 * operations go through record, which runs the test's hook, appends under the mutex and wakes
 * waitForCalls. A finished weather request takes another path: it is only counted, and a handler
 * set by the test may fill in what is missing. The mutex guards the list, the counters and that
 * handler, but not the hook.
 */
#pragma once

#include "messaging/efb/IEfbDelegates.h"
#include "messaging/message/Message.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace kivtest {

/// One delegate object standing in for every back-end service: records each
/// call with the name of the delegate operation. Header-only so that only the
/// test programs that use it need the messaging library.
class RecordingEfbDelegates final : public zuz::com::IEfbWxDelegate,
                                    public zuz::com::IEfbFplDelegate,
                                    public zuz::com::IEfbPreflightBriefingDelegate,
                                    public zuz::com::IEfbAiracDelegate,
                                    public zuz::com::IEfbCustomizationDelegate,
                                    public zuz::com::IEfbFlightsDelegate,
                                    public zuz::com::IEfbFlightPlansDelegate,
                                    public zuz::com::IEfbAocSettingsDelegate {
public:
    struct Call {
        std::string operation;
        int type = 0;
        std::string correlationId;
        std::string payload;
    };
    using FinishedHandler = std::function<void(const WxDescriptor&, WxDescriptor&, bool)>;

    void weatherDataReceived(zuz::com::IEfbClient*, const zuz::com::Message& message) override {
        record("weatherDataReceived", message);
    }
    // Leaves no entry in the call list and wakes no waiter, so waitForCalls and count do not see
    // it; the two counters do.
    void weatherRequestFinished(const WxDescriptor& request, WxDescriptor& missing, bool timedOut) override {
        FinishedHandler handler;
        {
            std::lock_guard lock(mMutex);
            // Exactly one counter goes up: one timed-out check and two others give timedOutChecks
            // 1 and completenessChecks 2.
            ++(timedOut ? mTimedOutChecks : mCompletenessChecks);
            // The handler is copied under the lock and run after it is released, so it may itself
            // call the recorder's methods; the mutex is not recursive and would not allow that
            // while held.
            handler = mFinished;
        }
        if (handler) {
            handler(request, missing, timedOut);
        }
    }
    void ProcessFlightPlan(zuz::com::IEfbClient*, const zuz::com::Message& m) override { record("ProcessFlightPlan", m); }
    void ProcessPreflightBriefing(zuz::com::IEfbClient*, const zuz::com::Message& m) override {
        record("ProcessPreflightBriefing", m);
    }
    void ProcessAiracData(zuz::com::IEfbClient*, const zuz::com::Message& m) override { record("ProcessAiracData", m); }
    void ProcessFeaturesData(zuz::com::IEfbClient*, const zuz::com::Message& m) override {
        record("ProcessFeaturesData", m);
    }
    void ProcessFlightsData(zuz::com::IEfbClient*, const zuz::com::Message& m) override {
        record("ProcessFlightsData", m);
    }
    void ProcessFlightPlansData(zuz::com::IEfbClient*, const zuz::com::Message& m) override {
        record("ProcessFlightPlansData", m);
    }
    void ProcessAocSettingsData(zuz::com::IEfbClient*, const zuz::com::Message& m) override {
        record("ProcessAocSettingsData", m);
    }
    void ProcessAocSettingsPushAck(zuz::com::IEfbClient*, const zuz::com::Message& m) override {
        record("ProcessAocSettingsPushAck", m);
    }

    /// What weatherRequestFinished fills in; by default nothing is missing.
    void setFinishedHandler(FinishedHandler handler) {
        std::lock_guard lock(mMutex);
        mFinished = std::move(handler);
    }
    std::vector<Call> calls() const {
        std::lock_guard lock(mMutex);
        return mCalls;
    }
    std::size_t count(const std::string& operation) const {
        std::lock_guard lock(mMutex);
        std::size_t n = 0;
        for (const Call& call : mCalls) {
            n += call.operation == operation ? 1 : 0;
        }
        return n;
    }
    // Counts the calls of all operations together since construction, not those of one operation.
    // Calls recorded before the wait count as well, and false means the limit passed with fewer.
    bool waitForCalls(std::size_t count, std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) const {
        std::unique_lock lock(mMutex);
        return mChanged.wait_for(lock, limit, [&] { return mCalls.size() >= count; });
    }
    int timedOutChecks() const {
        std::lock_guard lock(mMutex);
        return mTimedOutChecks;
    }
    int completenessChecks() const {
        std::lock_guard lock(mMutex);
        return mCompletenessChecks;
    }

    /// Runs inside every recorded call, on the calling thread (before recording).
    std::function<void(const std::string&)> onCall;

private:
    // The hook runs before the lock is taken, so it may block or query the recorder. The call it
    // runs in is not in the list yet, and stays out if the hook throws. As the hook is read
    // without the mutex, set it before other threads deliver messages.
    void record(const std::string& operation, const zuz::com::Message& message) {
        if (onCall) {
            onCall(operation);
        }
        {
            std::lock_guard lock(mMutex);
            mCalls.push_back(Call{operation, message.mMessageType, message.mCorrelationId, message.getPayloadText()});
        }
        // Woken after the lock is released, so a waiter can take the mutex at once.
        mChanged.notify_all();
    }

    // Mutable, as the const queries have to lock and wait too.
    mutable std::mutex mMutex;
    mutable std::condition_variable mChanged;
    std::vector<Call> mCalls;
    FinishedHandler mFinished;
    int mTimedOutChecks = 0;
    int mCompletenessChecks = 0;
};

}  // namespace kivtest
