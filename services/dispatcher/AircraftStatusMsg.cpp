#include "services/dispatcher/AircraftStatusMsg.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/notifications/INotificationManager.h"
#include "messaging/com/RequestFailure.h"
#include "messaging/efb/IEfbClient.h"
#include "messaging/payloads/DispatcherPayloads.h"

namespace dispatcher {

namespace {

using zuz::modules::DISP;
const char* const kAircraftState = "AircraftState";
const char* const kWxState = "WxState";
// The client's name of the message that carries the states.
const char* const kStatesRequest = "AocEfbStateNotification";

}  // namespace

AircraftStatusMsg::AircraftStatusMsg(zuz::com::IEfbClient* efbClient, zuz::INotificationManager* notifications)
    : mEfbClient(efbClient),
      mNotifications(notifications),
      mResend("AircraftStatusMsg - resend thread", [this] { return sendOwed(); }) {
    if (mNotifications == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, DISP, "AircraftStatusMsg::AircraftStatusMsg - notificationManager is nullptr.");
        return;
    }
    const auto listener = [this](const std::string& type, const std::string& content) {
        onStateNotification(type, content);
    };
    mStateHandle = mNotifications->registerListener(kAircraftState, listener);
    mWxHandle = mNotifications->registerListener(kWxState, listener);
    mFailureHandle = mNotifications->registerListener(
        "RequestFailed", [this](const std::string&, const std::string& content) { onRequestFailed(content); });
    mConnectionHandle = mNotifications->registerListener(
        "Connection", [this](const std::string&, const std::string& content) { onConnection(content); });
}

AircraftStatusMsg::~AircraftStatusMsg() {
    if (mNotifications != nullptr) {
        if (mStateHandle != 0) {
            mNotifications->unregister(kAircraftState, mStateHandle);
            mStateHandle = 0;
        } else {
            ZUZ_LOG(zuz::LOG_ERROR, DISP, "AircraftStatusMsg::~AircraftStatusMsg - notifyHandle already 0.");
        }
        if (mWxHandle != 0) {
            mNotifications->unregister(kWxState, mWxHandle);
            mWxHandle = 0;
        } else {
            ZUZ_LOG(zuz::LOG_ERROR, DISP, "AircraftStatusMsg::~AircraftStatusMsg - wxHandle already 0.");
        }
        mNotifications->unregister("RequestFailed", mFailureHandle);
        mNotifications->unregister("Connection", mConnectionHandle);
    } else {
        ZUZ_LOG(zuz::LOG_ERROR, DISP, "AircraftStatusMsg::~AircraftStatusMsg - notificationManager is nullptr.");
    }
    mWorker.requestStop();
    mWorker.join();
}

std::string AircraftStatusMsg::getDispatchedFlight() {
    std::lock_guard lock(mDispatchedMutex);
    return mDispatchedFlight;
}

void AircraftStatusMsg::setDispatchedFlight(const std::string& flight) {
    std::lock_guard lock(mDispatchedMutex);
    mDispatchedFlight = flight;
}

void AircraftStatusMsg::onStateNotification(const std::string& type, const std::string& content) {
    // The controller's empty "WxState" only says a download ended: the stored products post their own states.
    if (!mEnabled.load() || content.empty()) {
        return;
    }
    zuz::com::AocEfbStateNotification state;
    if (!zuz::com::DecodeAocEfbStateNotification(content, state)) {
        return;
    }
    if (type == kAircraftState) {
        addState(state);
    } else if (type == kWxState) {
        {
            std::lock_guard lock(mStateMutex);
            const auto held = mWxIssueTimes.find(state.subType);
            if (held != mWxIssueTimes.end() && state.issueTime <= held->second) {
                return;
            }
            mWxIssueTimes[state.subType] = state.issueTime;
        }
        addState(state);
    }
}

std::string AircraftStatusMsg::profileStatusCode(const std::string& value) {
    const std::size_t separator = value.find('_');
    if (separator == std::string::npos || separator + 1 >= value.size()) {
        return std::string();
    }
    return value.substr(separator + 1, 1);
}

void AircraftStatusMsg::addState(const zuz::com::AocEfbStateNotification& state) {
    if (!mEnabled.load()) {
        return;
    }
    if (state.type != "profile") {
        mPending.add(state);
        return;
    }
    {
        const std::string code = profileStatusCode(state.value);
        std::lock_guard lock(mStateMutex);
        // After a status 5 only 0, 2 and 3 are reported until one of them arrives.
        if (mLastProfileStatus != "5" || code == "2" || code == "0" || code == "3") {
            mLastProfileStatus = code;
            mPending.add(state);
        }
    }
    send();
}

void AircraftStatusMsg::send() {
    if (mEfbClient == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, DISP, "AircraftStatusMsg client not initialized");
        return;
    }
    if (!mEnabled.load()) {
        return;
    }
    if (!mEfbClient->isReady()) {
        if (!mPending.isEmpty()) {
            mOwed.store(true);
            // The connection may have come, and said so, since the look.
            if (mEfbClient->isReady()) {
                sendOwed();
            }
        }
        return;
    }
    if (mPending.isEmpty()) {
        return;
    }
    std::lock_guard sending(mSendMutex);
    zuz::com::AocEfbStateNotificationList entry;
    entry.notifications = mPending.takeAll();
    if (entry.notifications.empty()) {
        return;
    }
    if (mBetweenTakeAndRecord) {
        mBetweenTakeAndRecord();
    }
    // Kept before it goes: the client may report it lost before it returns.
    for (const auto& state : entry.notifications) {
        mSent.replace(state);
    }
    mEfbClient->SendAocEfbStateNotification(entry);
}

void AircraftStatusMsg::onRequestFailed(const std::string& content) {
    const zuz::com::RequestFailure failure = zuz::com::RequestFailure::fromContent(content);
    if (failure.name != kStatesRequest || !failure.cause.empty() || !mEnabled.load()) {
        return;
    }
    // Which states the lost message carried is not told: the newest of every one sent goes again. Put back under
    // the send's lock, so that a send between its take and its record cannot be followed by an older state.
    {
        std::lock_guard sending(mSendMutex);
        mPending.restore(mSent.copyAll());
    }
    mOwed.store(true);
    if (mEfbClient != nullptr && mEfbClient->isReady()) {
        // The connection came back before the word of the loss: no other word comes, but not at once either.
        ZUZ_LOG(zuz::LOG_INFO, DISP,
                "AircraftStatusMsg - states lost with the connection, sent again in " << mResend.mPauseSeconds << " s");
        mResend.lostWhileConnected();
        return;
    }
    ZUZ_LOG(zuz::LOG_INFO, DISP, "AircraftStatusMsg - states lost with the connection, sent again once it is back");
}

void AircraftStatusMsg::onConnection(const std::string& content) {
    if (content == "ESTABLISHED") {
        mResend.connectionBack();
    }
}

bool AircraftStatusMsg::sendOwed() {
    if (!mOwed.exchange(false)) {
        return false;
    }
    send();
    return true;
}

bool AircraftStatusMsg::startAutoUpdate(std::int32_t periodSeconds) {
    mWorker.requestStop();
    mWorker.join();
    const std::int64_t periodMicros = static_cast<std::int64_t>(periodSeconds) * mMicrosPerPeriodSecond;
    return mWorker.start([this, periodMicros] { sendLoop(periodMicros); });
}

void AircraftStatusMsg::stopAutoUpdate() {
    send();
    mWorker.requestStop();
}

void AircraftStatusMsg::setEnabled(bool enabled) {
    mEnabled.store(enabled);
    if (!enabled) {
        mResend.cancel();
        mPending.clear();
        std::lock_guard sending(mSendMutex);
        mSent.clear();
        mOwed.store(false);
    }
}

void AircraftStatusMsg::setActiveFlight(const std::string& flight) {
    std::lock_guard sending(mSendMutex);
    if (flight == mActiveFlight) {
        return;
    }
    mActiveFlight = flight;
    // The ground takes the states as those of the flight of the moment: what the earlier flight sent, or had
    // put back to send again after a loss, is not sent as this one's.
    mPending.removeEach(mSent.copyAll());
    mSent.clear();
}

void AircraftStatusMsg::sendLoop(std::int64_t periodMicros) {
    while (!mWorker.isStopRequested()) {
        try {
            if (!mPending.isEmpty()) {
                send();
            }
        } catch (const std::exception& error) {
            ZUZ_LOG(zuz::LOG_ERROR, DISP, "AircraftStatusMsg - sending the states failed: " << error.what());
        } catch (...) {
            ZUZ_LOG(zuz::LOG_ERROR, DISP, "AircraftStatusMsg - sending the states failed");
        }
        mWorker.sleep(periodMicros);
    }
}

}  // namespace dispatcher
