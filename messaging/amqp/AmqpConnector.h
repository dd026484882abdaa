#pragma once

#include "PeltoCore/PeltoSer/include/Any.h"
#include "messaging/amqp/AMQPEventHandler.h"
#include "messaging/amqp/AmqpConnectException.h"
#include "messaging/amqp/AmqpConnectionSettings.h"
#include "messaging/amqp/AmqpMessageTypes.h"
#include "messaging/amqp/BrokerDiscovery.h"
#include "messaging/amqp/UniqueQueueNameGenerator.h"
#include "messaging/amqp/WakeSignal.h"
#include "messaging/message/Message.h"

#include <amqp.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace zuz::com {

/// The program's one AMQP connection to the ground service's broker: one
/// channel, one queue of its own and one consumer on it. It has no thread; the
/// adapter calls reconnect and consumeOne from its consumer thread and
/// publishes from the client's publishing thread.
class AmqpConnector {
public:
    /// The AMQP side of a message's meta data.
    class AmqpMetaData : public Message::AbstractMetaData {
    public:
        std::uint16_t mChannel = 0;
        std::string mExchange;
        std::string mRoutingKey;
        std::string mConsumerTag;
        std::string mReplyToRoutingKey;
        std::string mReplyToExchange;
    };

    using ProcessMessageFunc = std::function<void(const Message&)>;

    AmqpConnector(std::string name, std::string queueNamePrefix, ProcessMessageFunc processMessage);
    virtual ~AmqpConnector();
    AmqpConnector(const AmqpConnector&) = delete;
    AmqpConnector& operator=(const AmqpConnector&) = delete;

    /// Takes the settings and loads the message-type table; runs during activation only.
    void configure(const ServiceProperties* properties, const AmqpConnectionSettings& settings);
    /// Used from the next connection attempt on.
    void setCredentials(const std::string& user, const std::string& password);

    /// One complete connection attempt; the outcome shows in isReady and isChannelOpen.
    /// It holds no lock while it dials, logs in or backs off: publishers meanwhile
    /// are refused as not connected.
    void reconnect();
    /// Waits up to the consume wait for input on the socket, without the connection
    /// lock, then reads one frame under the lock. 0 processed; 2 nothing to do;
    /// 1 connection lost; -1 to -5 other frames and failures.
    int consumeOne();
    void destroyConnection();
    /// Clearing it also ends a wait of consumeOne at once.
    void setRunning(bool running);
    /// True while consumeOne waits for input without the connection lock.
    bool isWaitingForInput() const { return mWaitingForInput; }
    bool isReady() const { return mReady; }
    bool isChannelOpen() const { return mChannelOpen; }
    void logTrafficStatistics(int& lastReceived, int& lastSent, int& lastAttempted) const;

    void publishRequest(const AmqpMessageType& row, Message& message);
    void publishResponse(const AmqpMessageType& row, Message& message);
    std::string describeMessage(const Message& message) const;

    /// The loaded table, else logs and throws std::runtime_error "amqpMessageTypes is NULL".
    const AmqpMessageTypes& requireMessageTypes() const;

    AMQPEventHandler& eventHandler() { return mEventHandler; }
    UniqueQueueNameGenerator& queueNameGenerator() { return mQueueNameGenerator; }
    BrokerDiscovery& brokerDiscovery() { return mDiscovery; }
    const AmqpConnectionSettings& settings() const { return mSettings; }
    /// The queue the broker confirmed at the last declaration: the reply-to of requests.
    std::string replyQueueName() const;
    const std::string& lastConsumerTag() const { return mConsumerTag; }
    int receivedCount() const { return mReceivedCount; }
    int sentCount() const { return mSentCount; }
    int attemptedCount() const { return mAttemptedCount; }

    /// Heartbeat asked for at login (seconds).
    int mHeartbeatSeconds = 120;
    /// One step of the back-off (microseconds); multiplied by the back-off factor.
    std::int64_t mBackoffStepMicros = 5'000'000;
    /// The longest single wait for a delivery (microseconds).
    std::int64_t mConsumeWaitMicros = 100'000;
    /// The longest wait for the broker's answers during the handshake and login (seconds).
    int mHandshakeTimeoutSeconds = 30;

private:
    void InitConnection();
    bool openAndLogin();
    bool createTcpSocket();
    bool createTlsSocket();
    bool openSocket();
    bool login(int& retries, bool& retry);
    bool declareQueue();
    bool bindQueue();
    bool startConsuming();
    void buildQueueName();
    bool nextServer();
    void handleConnectionError(const AmqpConnectException& e);
    bool isAMQPResponseError(const amqp_rpc_reply_t& reply, const char* context);
    void checkStatus(int status, const char* context);
    int processErrorResponseFrame(const amqp_rpc_reply_t& reply);
    int processFrameType(const amqp_frame_t& frame);
    void processReceivedMessage(const Message& message);
    void sleepWhileRunning(std::int64_t micros) const;
    /// False when the wait was ended by a stop.
    bool waitForInput(int socket);
    int readFrame(Message& message);
    void markLost();

    bool envelopeToMessage(const amqp_envelope_t& envelope, AmqpMessageType& row, Message& message);
    void publish(AmqpMetaData& meta, const std::string& exchange, const std::string& routingKey,
                 const std::string& correlationId, const std::string& typeText, const std::vector<char>& payload,
                 bool& sent);
    bool sendAmqpMessage(const std::string& exchange, const std::string& routingKey,
                         const amqp_basic_properties_t& properties, const std::vector<char>& body, bool trySendOnly,
                         const std::string& typeText);
    bool sendMessage(const std::string& exchange, const std::string& routingKey,
                     const amqp_basic_properties_t& properties, const std::vector<char>& body);

    std::string mName;
    std::string mQueueNamePrefix;
    std::uint16_t mChannel = 1;
    std::atomic<bool> mRunning{true};
    int mPort = 0;
    double mBackoffFactor = 0.0;
    int mSocketOpenFailures = 0;
    int mReceivedCount = 0;
    int mSentCount = 0;
    std::atomic<int> mAttemptedCount{0};
    std::string mRequestedQueueName;
    std::string mDeclaredQueueName;
    std::string mReplyQueueName;
    std::string mConsumerTag;
    std::string mHost;
    ProcessMessageFunc processMessageFunc;
    AmqpConnectionSettings mSettings;
    AmqpCredentials mActiveCredentials;
    AmqpCredentials mCredentials;
    /// Also guards mReplyQueueName, which publishing threads read.
    mutable std::mutex mCredentialsMutex;
    /// Written without the lock only by the connecting thread while mReady is false;
    /// other threads use it only under mConnectionMutex and only while mReady is set.
    amqp_connection_state_t mConnection = nullptr;
    amqp_socket_t* mSocket = nullptr;
    /// Held for a frame read, a publication or a destruction: never across a wait.
    std::mutex mConnectionMutex;
    WakeSignal mWake;
    std::atomic<bool> mWaitingForInput{false};
    std::atomic<bool> mReady{false};
    std::atomic<bool> mChannelOpen{false};
    AMQPEventHandler mEventHandler;
    AmqpMessageTypes mAmqpMessageTypes;
    UniqueQueueNameGenerator mQueueNameGenerator;
    BrokerDiscovery mDiscovery;
};

}  // namespace zuz::com
