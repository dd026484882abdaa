#pragma once

#include "framework/threads/InterruptibleThread.h"
#include "services/dispatcher/IAircraftStatusMsg.h"
#include "services/dispatcher/PacedResend.h"
#include "services/dispatcher/PendingEfbStates.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>

namespace zuz {
class INotificationManager;
}
namespace zuz::com {
class IEfbClient;
}

namespace dispatcher {

/// Collects the EFB's states ("AircraftState" and "WxState" notifications and
/// the dispatch states), keeps the latest of each type and subType and sends
/// them to the ground service periodically while a flight is dispatched, at once
/// for profile states, and once more when stopped. States lost with the
/// connection, and profile states that could not go at once, are sent once the
/// connection is back: the newest of each, so that none stands for a newer one.
/// States the broker did not take are the client's to try again; those lost go
/// again paced (PacedResend), never at once after the word of their loss.
class AircraftStatusMsg final : public IAircraftStatusMsg {
public:
    /// Either service may be null.
    AircraftStatusMsg(zuz::com::IEfbClient* efbClient, zuz::INotificationManager* notifications);
    ~AircraftStatusMsg() override;
    AircraftStatusMsg(const AircraftStatusMsg&) = delete;
    AircraftStatusMsg& operator=(const AircraftStatusMsg&) = delete;

    std::string getDispatchedFlight() override;
    void setDispatchedFlight(const std::string& flight) override;
    void addState(const zuz::com::AocEfbStateNotification& state) override;
    void send() override;
    bool startAutoUpdate(std::int32_t periodSeconds) override;
    void stopAutoUpdate() override;
    void setEnabled(bool enabled) override;
    void setActiveFlight(const std::string& flight) override;

    void onStateNotification(const std::string& type, const std::string& content);

    /// The single character after the first "_" of a profile state value; empty
    /// when there is none.
    static std::string profileStatusCode(const std::string& value);

    /// How long one second of a sending period lasts; tests shorten it.
    std::int64_t mMicrosPerPeriodSecond = 1000000;
    /// Paces the sending again of lost states; tests shorten its look at the clock.
    PacedResend& pacedResend() { return mResend; }

    /// Called between taking the pending states and recording them as sent, with the send's lock held;
    /// tests hold a send there.
    std::function<void()> mBetweenTakeAndRecord;

private:
    void sendLoop(std::int64_t periodMicros);
    /// A state message the client reported failed: lost with the connection, its states go out again once the
    /// connection is back, after the pause when the word of the loss comes while it is up. One the broker did
    /// not take is the client's: it holds the newest of each kind, tries them every few seconds and, past its
    /// bound, holds them until states are taken again, as the crew is told.
    void onRequestFailed(const std::string& content);
    void onConnection(const std::string& content);
    /// Sends the states owed; whether there were any.
    bool sendOwed();

    zuz::com::IEfbClient* mEfbClient;
    zuz::INotificationManager* mNotifications;

    std::mutex mDispatchedMutex;
    std::string mDispatchedFlight;

    PendingEfbStates mPending;
    // One send at a time, so that states taken later are not handed to the client first.
    std::recursive_mutex mSendMutex;
    // The newest state of each type and subType handed to the client: what a lost message carried, or newer.
    PendingEfbStates mSent;
    // States wait that should have gone out already: sent as soon as the connection is back.
    std::atomic<bool> mOwed{false};
    // The flight the states are of, under mSendMutex: what was sent on an earlier one is not sent again.
    std::string mActiveFlight;
    // Guards the weather issue times and the last profile status, which the
    // posting threads and the dispatcher manager's callers share.
    std::mutex mStateMutex;
    std::map<std::string, std::int64_t> mWxIssueTimes;
    std::string mLastProfileStatus;

    int mStateHandle = 0;
    int mWxHandle = 0;
    int mFailureHandle = 0;
    int mConnectionHandle = 0;
    std::atomic<bool> mEnabled{false};

    InterruptibleThread mWorker;
    // Last: its worker sends through the members above, so it ends first.
    PacedResend mResend;
};

}  // namespace dispatcher
