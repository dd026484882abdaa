#pragma once

#include "framework/notifications/NotificationManager.h"
#include "messaging/com/IComDelegate.h"
#include "messaging/message/Message.h"

#include <amqp.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kivtest {

/// The test broker named by KIV_TEST_AMQP_HOST and KIV_TEST_AMQP_PORT (scripts/test
/// starts one). Empty when either is missing; the message says what to set.
struct BrokerEndpoint {
    std::string host;
    int port = 0;
};
std::optional<BrokerEndpoint> testBroker(std::string& whyNot);

/// Fails the test at once when the broker is not configured.
#define KIV_REQUIRE_BROKER(endpoint)                                   \
    std::string kivWhyNot_;                                            \
    const auto kivBroker_ = ::kivtest::testBroker(kivWhyNot_);         \
    if (!kivBroker_) GTEST_FAIL() << kivWhyNot_;                       \
    const ::kivtest::BrokerEndpoint endpoint = *kivBroker_

/// A text unique in this machine's test runs, for queue names and routing keys.
std::string uniqueName(const std::string& base);

/// A loopback port on which nothing listens.
int closedLoopbackPort();

/// One delivery as a raw client saw it on the wire.
struct RawDelivery {
    std::string exchange;
    std::string routingKey;
    std::string body;
    std::uint32_t flags = 0;
    std::string contentType;
    int deliveryMode = 0;
    std::string correlationId;
    std::string type;
    std::string userId;
    std::string expiration;
    std::string replyTo;
    std::map<std::string, std::string> headers;
};

/// A bare rabbitmq-c client: our own view of the broker, independent of the code under test.
class RawAmqpClient {
public:
    RawAmqpClient(const BrokerEndpoint& broker, const std::string& user = "guest",
                  const std::string& password = "guest");
    ~RawAmqpClient();
    RawAmqpClient(const RawAmqpClient&) = delete;
    RawAmqpClient& operator=(const RawAmqpClient&) = delete;

    bool ok() const { return mOk; }
    /// Declares an exclusive auto-delete queue bound to exchange/key and consumes it.
    bool listen(const std::string& queue, const std::string& exchange, const std::string& key);
    /// Declares an exclusive auto-delete queue with the arguments, bound to exchange/key, unconsumed.
    bool declareBound(const std::string& queue, const std::string& exchange, const std::string& key,
                      const amqp_table_t& arguments);
    bool publish(const std::string& exchange, const std::string& key, const amqp_basic_properties_t& props,
                 const std::string& body);
    std::optional<RawDelivery> receive(std::chrono::milliseconds timeout);
    amqp_connection_state_t connection() { return mConnection; }

private:
    amqp_connection_state_t mConnection = nullptr;
    bool mOk = false;
};

/// Records the contents of one notification type.
class NotificationRecorder {
public:
    explicit NotificationRecorder(zuz::INotificationManager& manager, const std::string& type = "Connection");
    ~NotificationRecorder();
    NotificationRecorder(const NotificationRecorder&) = delete;
    NotificationRecorder& operator=(const NotificationRecorder&) = delete;

    std::vector<std::string> contents() const;
    int count(const std::string& content) const;
    /// Waits until content has been posted at least times times.
    bool waitFor(const std::string& content, std::chrono::milliseconds timeout, int times = 1) const;

private:
    zuz::INotificationManager& mManager;
    std::string mType;
    int mHandle = 0;
    mutable std::mutex mMutex;
    mutable std::condition_variable mChanged;
    std::vector<std::string> mContents;
};

/// Keeps copies of the messages an adapter hands over and the outcomes it reports.
class RecordingDelegate final : public zuz::com::IComDelegate {
public:
    void onMessage(zuz::com::IAbstractComAdapter* sender, const zuz::com::Message& message) override;
    void onComEvent(int eventId, const std::string& eventData) override;
    std::optional<zuz::com::Message> waitForMessage(std::chrono::milliseconds timeout);
    zuz::com::IAbstractComAdapter* lastSender() const { return mSender; }
    /// The events reported for the correlation id, in order.
    std::vector<int> outcomes(const std::string& correlationId) const;
    /// Waits until the correlation id has an event.
    std::optional<int> waitForOutcome(const std::string& correlationId, std::chrono::milliseconds timeout);

private:
    mutable std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<zuz::com::Message> mMessages;
    std::map<std::string, std::vector<int>> mOutcomes;
    std::atomic<zuz::com::IAbstractComAdapter*> mSender{nullptr};
};

/// A loopback TCP relay to the broker, so a test can cut every connection
/// (as a broker restart would) without touching the shared broker.
class TcpRelay {
public:
    TcpRelay(const std::string& targetHost, int targetPort);
    ~TcpRelay();
    TcpRelay(const TcpRelay&) = delete;
    TcpRelay& operator=(const TcpRelay&) = delete;

    int port() const { return mPort; }
    /// Closes every relayed connection.
    void dropAll();
    /// While refusing, new connections are accepted and closed at once.
    void setRefusing(bool refusing) { mRefusing = refusing; }
    /// While holding, nothing is passed on in either direction, as with a frozen broker.
    void setHolding(bool holding) { mHolding = holding; }
    int acceptedCount() const { return mAccepted; }
    /// Bytes passed on from clients to the broker so far.
    long bytesToBroker() const { return mBytesToBroker; }

private:
    void run();

    std::string mTargetHost;
    int mTargetPort;
    int mListener = -1;
    int mPort = 0;
    std::atomic<bool> mStop{false};
    std::atomic<bool> mDrop{false};
    std::atomic<bool> mRefusing{false};
    std::atomic<bool> mHolding{false};
    std::atomic<int> mAccepted{0};
    std::atomic<long> mBytesToBroker{0};
    std::thread mThread;
};

}  // namespace kivtest
