#pragma once

#include "messaging/WaitQueue.h"
#include "messaging/acars/FragmentMaker.h"
#include "messaging/acars/IAcarsComAdapter.h"
#include "messaging/acars/TimeoutSignal.h"
#include "messaging/message/Message.h"

#include "PeltoCore/PeltoSer/include/Any.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace zuz {
class IACARSService;
class INotificationManager;
}  // namespace zuz

namespace zuz::com {

class IComDelegate;

/// Carries the EFB client's messages over the aircraft's ACARS service: a
/// sending thread codes, wraps and fragments each queued message and hands the
/// fragments one by one to the service, waiting for each one's send status; a
/// receiving thread collects received texts into whole messages and passes
/// them to the delegate.
class AcarsComAdapter final : public IAcarsComAdapter {
public:
    static constexpr int DISCARD_MESSAGE_TYPE = 99;
    static const std::string RECEIVED_NOTIFICATION;
    static const std::string SEND_STATUS_NOTIFICATION;

    AcarsComAdapter();
    AcarsComAdapter(const AcarsComAdapter&) = delete;
    AcarsComAdapter& operator=(const AcarsComAdapter&) = delete;
    ~AcarsComAdapter() override;

    void PublishMessage(Message& message) override;
    void Connect() override;
    void Disconnect() override;
    bool isConnected() override;
    void reconnectWith(const std::string& user, const std::string& password) override;
    std::string describeMessage(const Message& message) override;
    double responseTimeoutSeconds() override { return 600.0; }
    const std::string& defaultUserId() override;
    const std::string& userId() override { return defaultUserId(); }
    void setSendDiscardMessage(bool send) override { mSendDiscardMessage.store(send); }

    /// Reads the settings and, unless told otherwise, connects. A null set is
    /// logged and connects with the defaults.
    void activate(const ServiceProperties* properties);
    void deactivate() { Disconnect(); }

    void setComAdapterDelegate(IComDelegate* delegate) { mComAdapterDelegate = delegate; }
    void setAcarsService(IACARSService* service) { mAcarsService = service; }
    void setNotificationManager(INotificationManager* manager) { mNotificationManager = manager; }

    /// Empties the send queue and queues one discard message.
    void DiscardMessages();

    /// The decimal number at the start of a message type text; 0 when there is none.
    static int convertMsgTypeToInt(const std::string& text);

    // Settings, readable for diagnostics and tests.
    bool checksReceivedUserId() const { return mUserIdMandatory; }
    bool sendsDiscardMessages() const { return mSendDiscardMessage.load(); }
    std::chrono::microseconds waitResponseInterval() const { return mWaitResponseInterval; }
    int fragmentSize() const { return mFragmentSize; }
    int defaultContentType() const { return mDefaultContentType; }
    std::string appType() const { return mFragmentMaker.appType(); }

    /// The message id the next message goes out with (shared by the whole process).
    static std::uint8_t currentMessageId();

private:
    void onReceivedText(const std::string& text);
    void onSendStatus(const std::string& status);

    void startReceivingThread();
    void startSendingThread();
    void stopReceivingThread();
    void stopSendingThread();
    void receivingLoop();
    void sendingLoop();
    void receiveOne(const std::string& text);
    void sendOne(const Message& message);

    void processReceivedMessage(const std::string& messageId, unsigned char contentTypeCode, int metaFlag,
                                int messageType, const std::string& body,
                                std::unique_ptr<Message::AbstractMetaData> metaData);
    int prepareMessage(const Message& message, std::string& body);
    void sendACARSMessage(std::uint8_t messageId);

    IComDelegate* mComAdapterDelegate = nullptr;
    std::atomic<bool> mSendDiscardMessage{true};
    // Held in 64 bits so that long settings cannot overflow.
    std::chrono::microseconds mWaitResponseInterval{0};
    int mFragmentSize = 50;
    int mDefaultContentType = 10001;
    std::atomic<bool> mFragmentsSent{false};
    INotificationManager* mNotificationManager = nullptr;
    int mReceivedListener = 0;
    int mSendStatusListener = 0;
    IACARSService* mAcarsService = nullptr;
    FragmentMaker mFragmentMaker;
    std::string mUserId;
    std::mutex mUserIdMutex;
    // One setting serves both: messages need a user id to go out, and received
    // messages must carry ours.
    bool mUserIdMandatory = true;
    WaitQueue<std::string> mReceivedQueue;
    std::thread mReceivingThread;
    std::atomic<bool> mReceivingStarted{false};
    WaitQueue<Message> mSendQueue;
    std::thread mSendingThread;
    std::atomic<bool> mSendingStarted{false};
    std::map<std::uint8_t, std::list<std::string>> mFragmentLists;
    TimeoutSignal mSendStatus;
    bool mLastStatusAck = false;
};

}  // namespace zuz::com
