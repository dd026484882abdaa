#pragma once

#include "messaging/acars/IACARSService.h"
#include "messaging/com/IComDelegate.h"
#include "messaging/message/Message.h"

#include "framework/notifications/INotificationManager.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace kivtest::acars {

/// An ACARS link in a box: records every text it is given, answers with a
/// configurable send status on its own side and hands the text to the peer
/// side as a received ACARS text.
class LoopbackAcarsService final : public zuz::IACARSService {
public:
    explicit LoopbackAcarsService(zuz::INotificationManager* own, zuz::INotificationManager* peer = nullptr)
        : mOwn(own), mPeer(peer) {}

    void activate(const zuz::ServiceProperties&) override {}
    void deactivate() override {}
    bool isConnected() override { return mConnected; }

    bool sendText(const std::string& text) override {
        std::string status;
        {
            std::lock_guard lock(mMutex);
            mTexts.push_back(text);
            mCondition.notify_all();
            if (mTexts.size() > mAcceptLimit) {
                return false;
            }
            status = mTexts.size() <= mStatuses.size() ? mStatuses[mTexts.size() - 1] : mDefaultStatus;
        }
        if (mPeer != nullptr) {
            mPeer->notify("RCVD_ACARS_MSG", text);
        }
        if (!status.empty() && mOwn != nullptr) {
            mOwn->notify("SEND_ACARS_MSG_STATUS", status);
        }
        return true;
    }

    /// The status of the n-th text (from 0); later texts get the default. An empty status sends none.
    void setStatuses(std::vector<std::string> statuses, std::string defaultStatus = "ACK") {
        std::lock_guard lock(mMutex);
        mStatuses = std::move(statuses);
        mDefaultStatus = std::move(defaultStatus);
    }
    /// Texts after the first `limit` are refused.
    void setAcceptLimit(std::size_t limit) { mAcceptLimit = limit; }
    void setConnected(bool connected) { mConnected = connected; }

    std::vector<std::string> texts() const {
        std::lock_guard lock(mMutex);
        return mTexts;
    }

    bool waitForTexts(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        std::unique_lock lock(mMutex);
        return mCondition.wait_for(lock, timeout, [&] { return mTexts.size() >= count; });
    }

private:
    zuz::INotificationManager* mOwn;
    zuz::INotificationManager* mPeer;
    bool mConnected = true;
    std::size_t mAcceptLimit = static_cast<std::size_t>(-1);
    std::vector<std::string> mStatuses;
    std::string mDefaultStatus = "ACK";
    mutable std::mutex mMutex;
    std::condition_variable mCondition;
    std::vector<std::string> mTexts;
};

/// Keeps every message an adapter delivers.
class RecordingDelegate final : public zuz::com::IComDelegate {
public:
    void onMessage(zuz::com::IAbstractComAdapter*, const zuz::com::Message& message) override {
        std::lock_guard lock(mMutex);
        mMessages.push_back(message);
        mCondition.notify_all();
    }
    void onComEvent(int, const std::string&) override {}

    bool waitForMessages(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        std::unique_lock lock(mMutex);
        return mCondition.wait_for(lock, timeout, [&] { return mMessages.size() >= count; });
    }

    std::vector<zuz::com::Message> messages() const {
        std::lock_guard lock(mMutex);
        return mMessages;
    }

private:
    mutable std::mutex mMutex;
    std::condition_variable mCondition;
    std::vector<zuz::com::Message> mMessages;
};

}  // namespace kivtest::acars
