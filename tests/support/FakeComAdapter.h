#pragma once

#include "messaging/com/IAbstractComAdapter.h"
#include "messaging/message/Message.h"

#include <atomic>
#include <condition_variable>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace kivtest {

/// A transport that keeps what it is asked to publish. Each publication gets the
/// correlation id "corr-N" unless the adapter is told to fail, which leaves the
/// id empty as a real adapter does. Header-only so that only the test programs
/// that use it need the messaging library.
class FakeComAdapter : public zuz::com::IAbstractComAdapter {
public:
    void PublishMessage(zuz::com::Message& message) override {
        std::function<void(const zuz::com::Message&)> hook;
        {
            std::lock_guard lock(mMutex);
            mGivenIds.push_back(message.mCorrelationId);
            if (mFail) {
                message.mCorrelationId.clear();
            } else {
                message.mCorrelationId = "corr-" + std::to_string(++mCounter);
            }
            mPublished.push_back(message);
            hook = mOnPublish;
        }
        mChanged.notify_all();
        if (hook) {
            hook(message);
        }
    }
    void Connect() override { mConnected = true; }
    void Disconnect() override { mConnected = false; }
    bool isConnected() override { return mConnected.load(); }
    bool isConnecting() override { return !mConnected.load() && mConnecting.load(); }
    void reconnectWith(const std::string&, const std::string&) override {}
    std::string describeMessage(const zuz::com::Message& message) override { return message.toString(false); }
    double responseTimeoutSeconds() override { return mResponseTimeout; }
    const std::string& defaultUserId() override { return mUserId; }
    const std::string& userId() override { return mUserId; }

    void setFail(bool fail) {
        std::lock_guard lock(mMutex);
        mFail = fail;
    }
    /// Called after each publication, outside the adapter's lock.
    void setOnPublish(std::function<void(const zuz::com::Message&)> hook) {
        std::lock_guard lock(mMutex);
        mOnPublish = std::move(hook);
    }
    /// The correlation id each message came with, before this adapter stamped its own, in publishing order.
    std::vector<std::string> givenIds() const {
        std::lock_guard lock(mMutex);
        return mGivenIds;
    }
    std::vector<zuz::com::Message> published() const {
        std::lock_guard lock(mMutex);
        return mPublished;
    }
    /// Waits (bounded) until at least count messages were published.
    bool waitForPublished(std::size_t count, std::chrono::milliseconds limit = std::chrono::milliseconds(2000)) {
        std::unique_lock lock(mMutex);
        return mChanged.wait_for(lock, limit, [&] { return mPublished.size() >= count; });
    }

    std::atomic<bool> mConnected{true};
    /// While not connected: whether a connection is on its way.
    std::atomic<bool> mConnecting{false};
    double mResponseTimeout = 120.0;

private:
    mutable std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<zuz::com::Message> mPublished;
    std::vector<std::string> mGivenIds;
    std::function<void(const zuz::com::Message&)> mOnPublish;
    bool mFail = false;
    int mCounter = 0;
    std::string mUserId = "tester";
};

}  // namespace kivtest
