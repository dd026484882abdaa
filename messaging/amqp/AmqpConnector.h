#pragma once

#include "PeltoCore/PeltoSer/include/Any.h"
#include "messaging/amqp/AMQPEventHandler.h"
#include "messaging/amqp/AmqpConnectException.h"
#include "messaging/amqp/AmqpConnectionSettings.h"
#include "messaging/amqp/AmqpMessageTypes.h"
#include "messaging/amqp/BrokerDiscovery.h"
#include "messaging/amqp/PublicationLedger.h"
#include "messaging/amqp/UndeliveredRequests.h"
#include "messaging/amqp/UniqueQueueNameGenerator.h"
#include "messaging/amqp/WakeSignal.h"
#include "messaging/message/Message.h"

#include <amqp.h>
#include <sys/time.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace zuz::com {

/// The program's one AMQP connection to the ground service's broker: one
/// channel in confirm mode, one queue of its own and one consumer on it. It has
/// no thread; the adapter calls reconnect and consumeOne from its consumer thread
/// and publishes from the client's publishing thread.
///
/// A publication counts as delivered when the broker acknowledges it, and a
/// request also when its reply arrives; the consumer reads both and reports each
/// publication's outcome once. A late acknowledgement is no sign of loss: while
/// the connection lives an unconfirmed publication stays pending until it
/// expires, and only a lost connection ends it as not delivered at once.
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
    /// Told, on the thread that learns it and without the connection lock, how a
    /// publication that went out ended: its correlation id and the ComEvent of its
    /// outcome, each cause of a publication not delivered told apart.
    using PublicationOutcomeFunc = std::function<void(const std::string&, int)>;

    /// How long a request lives in the broker's queues (its expiration property).
    static constexpr std::chrono::milliseconds REQUEST_LIFETIME{600'000};

    AmqpConnector(std::string name, std::string queueNamePrefix, ProcessMessageFunc processMessage);
    virtual ~AmqpConnector();
    AmqpConnector(const AmqpConnector&) = delete;
    AmqpConnector& operator=(const AmqpConnector&) = delete;

    /// Takes the settings and loads the message-type table; runs during activation only.
    void configure(const ServiceProperties* properties, const AmqpConnectionSettings& settings);
    /// Used from the next connection attempt on.
    void setCredentials(const std::string& user, const std::string& password);
    /// Set before the first connection.
    void setPublicationOutcome(PublicationOutcomeFunc outcome) { mPublicationOutcome = std::move(outcome); }

    /// One complete connection attempt; the outcome shows in isReady and isChannelOpen.
    /// It holds no lock while it dials, logs in or backs off: publishers meanwhile
    /// are refused as not connected.
    void reconnect();
    /// Waits up to the consume wait for input on the socket, without the connection
    /// lock, then reads one frame under the lock. 0 processed; 2 nothing to do;
    /// 1 connection lost; -1 to -5 other frames and failures. Also reports the
    /// publications left unconfirmed past their lifetime.
    int consumeOne();
    /// Publications still unconfirmed are reported as not delivered.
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
    int deliveredCount() const { return mDeliveredCount; }
    int notDeliveredCount() const { return mNotDeliveredCount; }
    std::size_t unconfirmedCount() const { return mUnconfirmed.size(); }

    /// Heartbeat asked for at login (seconds).
    int mHeartbeatSeconds = 120;
    /// One step of the back-off (microseconds); multiplied by the back-off factor.
    std::int64_t mBackoffStepMicros = 5'000'000;
    /// How long an unconfirmed publication is awaited while the connection lives: as
    /// long as the broker would keep it.
    std::chrono::milliseconds mPublicationLifetime{REQUEST_LIFETIME};
    /// The clock the publications' lifetimes are measured on; set before the first
    /// connection. Tests move it rather than shorten the lifetime, which a busy broker's
    /// confirmation would race.
    std::function<std::chrono::steady_clock::time_point()> mClock{&std::chrono::steady_clock::now};
    /// The longest single wait for a delivery (microseconds).
    std::int64_t mConsumeWaitMicros = 100'000;
    /// The longest wait of each step of a connection attempt (seconds): the socket
    /// open with the TLS handshake, the login, and each call of the set-up after it.
    int mHandshakeTimeoutSeconds = 30;

private:
    void InitConnection();
    /// A new connection state whose login and calls wait at most the handshake limit.
    bool newConnection();
    timeval handshakeLimit() const;
    bool openAndLogin();
    bool createTcpSocket();
    bool createTlsSocket();
    bool openSocket();
    bool login(int& retries, bool& retry);
    bool declareQueue();
    bool bindQueue();
    bool startConsuming();
    bool selectConfirms();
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
    /// Under the connection lock: frames already read from the socket.
    bool hasBufferedInput() const;
    /// Under the connection lock: frames until a delivery, an error or an empty buffer.
    int readFrames(Message& message);
    int readFrame(Message& message);
    /// A reply to a request already reported as not delivered.
    bool isLateReply(const Message& message);
    void markLost();

    /// Why a publication ended; all but DELIVERED mean not delivered.
    enum class Outcome { DELIVERED, REFUSED, RETURNED, EXPIRED, CONNECTION_LOST };
    struct Settled {
        UnconfirmedPublication publication;
        Outcome outcome;
    };
    void settle(std::uint64_t tag, bool multiple, bool acknowledged);
    void collect(PublicationLedger::Entries publications, Outcome outcome, std::vector<Settled>& into) const;
    void report(const std::vector<Settled>& settled);
    static std::string outcomeText(Outcome outcome);
    /// The ComEvent that tells the outcome's cause.
    static int eventOf(Outcome outcome);

    bool envelopeToMessage(const amqp_envelope_t& envelope, AmqpMessageType& row, Message& message);
    void publish(AmqpMetaData& meta, const std::string& exchange, const std::string& routingKey,
                 const std::string& correlationId, const std::string& typeText, const std::vector<char>& payload,
                 bool isRequest, bool& sent);
    bool sendAmqpMessage(const std::string& exchange, const std::string& routingKey,
                         const amqp_basic_properties_t& properties, const std::vector<char>& body, bool trySendOnly,
                         UnconfirmedPublication publication);
    bool sendMessage(const std::string& exchange, const std::string& routingKey,
                     const amqp_basic_properties_t& properties, const std::vector<char>& body,
                     UnconfirmedPublication publication);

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
    std::atomic<int> mDeliveredCount{0};
    std::atomic<int> mNotDeliveredCount{0};
    std::string mRequestedQueueName;
    std::string mDeclaredQueueName;
    std::string mReplyQueueName;
    std::string mConsumerTag;
    std::string mHost;
    ProcessMessageFunc processMessageFunc;
    PublicationOutcomeFunc mPublicationOutcome;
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
    PublicationLedger mUnconfirmed;
    /// Settled by frames read under the connection lock; reported after it is released.
    std::vector<Settled> mSettled;
    UndeliveredRequests mUndeliveredRequests{REQUEST_LIFETIME};
    std::atomic<bool> mWaitingForInput{false};
    std::atomic<bool> mReady{false};
    /// Why the running attempt failed, for its report; connecting thread only.
    std::string mAttemptFailure;
    std::atomic<bool> mChannelOpen{false};
    AMQPEventHandler mEventHandler;
    AmqpMessageTypes mAmqpMessageTypes;
    UniqueQueueNameGenerator mQueueNameGenerator;
    BrokerDiscovery mDiscovery;
};

}  // namespace zuz::com
