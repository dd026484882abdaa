/*
 * Runs one broker connection over rabbitmq-c: dials and logs in, declares and binds the reply
 * queue, consumes deliveries, and tracks published messages until their fate is known. reconnect()
 * tears down the old connection and calls InitConnection(), whose steps must run in order: login,
 * confirm mode, queue, bindings, consumer, and last mReady. After that consumeOne() is called
 * repeatedly; it reads frames under mConnectionMutex, but waits for input, reports outcomes and
 * hands messages on without that lock. Acknowledgements, refusals, returns, expiry and connection
 * loss all end as Settled entries that report() counts and passes to the outcome callback.
 */
#include "messaging/amqp/AmqpConnector.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "messaging/com/IComDelegate.h"

#include <amqp_ssl_socket.h>
#include <amqp_tcp_socket.h>
#include <openssl/ssl.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

namespace zuz::com {

namespace {

using zuz::modules::AMQP;
// Upper bound on how long a sleeping thread takes to notice a stop: 100 ms.
constexpr std::int64_t SLEEP_SLICE_MICROS = 100'000;
// Largest frame, in bytes, that the login offers to the broker.
constexpr int FRAME_MAX = 131072;
// AMQP reply code for a queue that another connection holds exclusively; declareQueue() turns it
// into QUEUE_LOCKED.
constexpr std::uint16_t REPLY_RESOURCE_LOCKED = 405;
// A read takes only what has arrived; the library still sends and checks heartbeats in it.
constexpr timeval READ_WITHOUT_WAITING{0, 0};
// Bounds how long one read keeps publishers waiting for the connection.
constexpr int FRAMES_PER_LOCK = 64;

// Scales a step by the back-off factor and drops any fraction: factor 0.5 and a step of 2,000,000
// give 1,000,000 microseconds, and factor 0.0 means no pause.
std::int64_t backoffMicros(double factor, std::int64_t step) {
    return static_cast<std::int64_t>(factor * static_cast<double>(step));
}

// Copies by length because AMQP byte strings carry no terminating zero; the copy also outlives the
// library's buffers. An empty value may have a null pointer, so it is handled apart.
std::string toText(const amqp_bytes_t& bytes) {
    return bytes.len == 0 ? std::string() : std::string(static_cast<const char*>(bytes.bytes), bytes.len);
}

}  // namespace

// mEventHandler and mDiscovery are built from the member mName, not the moved-from parameter, so
// mName has to stay declared before them in the class.
AmqpConnector::AmqpConnector(std::string name, std::string queueNamePrefix, ProcessMessageFunc processMessage)
    : mName(std::move(name)),
      mQueueNamePrefix(std::move(queueNamePrefix)),
      processMessageFunc(std::move(processMessage)),
      mEventHandler(mName),
      mDiscovery(mName) {}

// Tearing down reports messages still unconfirmed, so whatever the outcome callback refers to must
// still be alive when the connector is destroyed.
AmqpConnector::~AmqpConnector() {
    mRunning = false;
    destroyConnection();
}

// Replaces the settings as a whole, but an empty user, password or queue leaves the current
// credential in place, so values given through setCredentials() survive a configuration without
// them. Message types that do not load are logged here and do not stop the configuration.
void AmqpConnector::configure(const ServiceProperties* properties, const AmqpConnectionSettings& settings) {
    mSettings = settings;
    if (!settings.mUserName.empty()) mCredentials.user = settings.mUserName;
    if (!settings.mPassword.empty()) mCredentials.password = settings.mPassword;
    if (!settings.mQueue.empty()) mCredentials.queue = settings.mQueue;
    mDiscovery.configure(settings);
    if (!mAmqpMessageTypes.SetData(properties)) {
        ZUZ_LOG(LOG_WARN, AMQP, mName << ": - init mAmqpMessageTypes FAILD!");
    }
    if (properties != nullptr) {
        if (const auto it = properties->find("eventType"); it != properties->end()) {
            mEventHandler.setEventType(any_cast<std::string>(it->second));
        }
    }
}

// Does not touch a connection that is already up: InitConnection() copies the credentials when an
// attempt begins, so new ones count from the next attempt. The queue name stays as it was.
void AmqpConnector::setCredentials(const std::string& user, const std::string& password) {
    std::lock_guard<std::mutex> lock(mCredentialsMutex);
    mCredentials.user = user;
    mCredentials.password = password;
}

// Returns a copy taken under the lock, since the connecting thread rewrites the name on each
// successful declaration.
std::string AmqpConnector::replyQueueName() const {
    std::lock_guard<std::mutex> lock(mCredentialsMutex);
    return mReplyQueueName;
}

// The flag changes before the signal is raised, so a thread woken by the signal already sees the
// stop. On a start, a signal left over from the last stop is cleared, or it would cut the first
// wait short.
void AmqpConnector::setRunning(bool running) {
    mRunning = running;
    if (running) {
        mWake.clear();
    } else {
        mWake.raise();
    }
}

// Sleeps in slices and checks mRunning between them: 250,000 microseconds become 100,000, 100,000
// and 50,000. Zero or a negative time returns at once.
void AmqpConnector::sleepWhileRunning(std::int64_t micros) const {
    while (micros > 0 && mRunning) {
        const std::int64_t slice = std::min(micros, SLEEP_SLICE_MICROS);
        std::this_thread::sleep_for(std::chrono::microseconds(slice));
        micros -= slice;
    }
}

// Makes one attempt on the calling thread and turns an AmqpConnectException into a report instead
// of passing it on. Success shows in mReady alone, because InitConnection() also returns normally
// when credentials are missing.
void AmqpConnector::reconnect() {
    destroyConnection();
    sleepWhileRunning(backoffMicros(mBackoffFactor, mBackoffStepMicros));
    try {
        // No lock: until mReady is set no other thread touches the connection.
        InitConnection();
    } catch (const AmqpConnectException& e) {
        handleConnectionError(e);
    }
    if (mReady) mEventHandler.reportEstablished(mHost, mPort, mSettings.mVirtualHost);
}

// The failure text is empty unless the socket could not be opened, since openSocket() is what
// fills it and each attempt clears it first.
void AmqpConnector::handleConnectionError(const AmqpConnectException& e) {
    switch (e.mKind) {
    case AmqpConnectException::LOGIN_REFUSED:
        mEventHandler.reportRefused();
        break;
    case AmqpConnectException::SETUP_FAILED:
        mEventHandler.reportFailed(mAttemptFailure);
        break;
    case AmqpConnectException::QUEUE_LOCKED:
        mEventHandler.reportConflict();
        break;
    default:
        ZUZ_LOG(LOG_ERROR, AMQP, "AmqpConnector::handleConnectionError: Unknown error during connection initialization!");
        break;
    }
}

// Brings the connection up step by step and throws at the first step that fails. What was built so
// far stays in place until the next destroyConnection(). mRunning and mChannelOpen are tested
// before the later steps so that a stop, or a channel lost on the way, ends the attempt without
// further calls to the broker.
void AmqpConnector::InitConnection() {
    {
        // Works on a copy from here on, so that setCredentials() on another thread cannot pair an
        // old user with a new password during the login.
        std::lock_guard<std::mutex> lock(mCredentialsMutex);
        mActiveCredentials = mCredentials;
    }
    // Without a user or password there is nothing to dial with. The attempt ends here as failed,
    // with no connection object created and mReady still false.
    if (mActiveCredentials.user.empty() || mActiveCredentials.password.empty()) {
        mEventHandler.reportFailed();
        return;
    }
    // Drops the text of an earlier attempt, which would otherwise be reported for a failure of
    // another kind.
    mAttemptFailure.clear();
    // While attempts keep failing the same way, their progress says nothing new.
    const int progress = mEventHandler.isFailing() ? LOG_DEBG : LOG_INFO;
    ZUZ_LOG(progress, AMQP, mName << ": RECONNECTION ATTEMPT IN PROGRES");
    if (!newConnection()) {
        ZUZ_LOG(LOG_ERROR, AMQP, mName << ": Can not create amqp connection");
        throw AmqpConnectException(AmqpConnectException::SETUP_FAILED);
    }
    mEventHandler.reportInit();
    ZUZ_LOG(progress, AMQP, "   " << mName << ": InitConnection");
    if (!openAndLogin()) throw AmqpConnectException(AmqpConnectException::SETUP_FAILED);

    ZUZ_LOG(LOG_DEBG, AMQP, "   " << mName << ": InitConfirms");
    // Confirm mode has to be on before the first publication: the broker numbers and acknowledges
    // only what is published after it.
    if (!(mRunning && mChannelOpen && selectConfirms())) throw AmqpConnectException(AmqpConnectException::SETUP_FAILED);

    ZUZ_LOG(LOG_DEBG, AMQP, "   " << mName << ": InitQueues");
    if (!(mRunning && mChannelOpen && declareQueue())) throw AmqpConnectException(AmqpConnectException::SETUP_FAILED);
    {
        // Published under the lock as soon as the broker has named the queue, because
        // replyQueueName() may be called from other threads.
        std::lock_guard<std::mutex> lock(mCredentialsMutex);
        mReplyQueueName = mDeclaredQueueName;
    }

    ZUZ_LOG(LOG_DEBG, AMQP, "   " << mName << ": InitBindings");
    if (!(mRunning && mChannelOpen && bindQueue())) throw AmqpConnectException(AmqpConnectException::SETUP_FAILED);

    ZUZ_LOG(LOG_INFO, AMQP, "   " << mName << ": InitConsuming");
    // mChannelOpen is tested again after the call because an error while starting the consumer can
    // clear it through markLost().
    if (!(mRunning && mChannelOpen && startConsuming() && mChannelOpen)) {
        throw AmqpConnectException(AmqpConnectException::SETUP_FAILED);
    }
    // Set last: it opens the connection to other threads, and from here on markLost() reports a
    // loss instead of staying silent.
    mReady = true;
}

// Overwrites mConnection without freeing it, so the caller must have destroyed the old one. On
// failure mConnection is null, which destroyConnection() accepts.
bool AmqpConnector::newConnection() {
    mConnection = amqp_new_connection();
    if (mConnection == nullptr) return false;
    // A broker that accepts and then says nothing, or freezes halfway, must not hold
    // the connecting thread: the login and every call of the set-up give up in time.
    const timeval limit = handshakeLimit();
    amqp_set_handshake_timeout(mConnection, &limit);
    amqp_set_rpc_timeout(mConnection, &limit);
    return true;
}

timeval AmqpConnector::handshakeLimit() const { return timeval{mHandshakeTimeoutSeconds, 0}; }

// Each round makes a socket, opens it and logs in. login() asks for another round by leaving retry
// true; any other failure ends the attempt. The channel is opened only after a successful login,
// and mChannelOpen is set once the broker has confirmed it.
bool AmqpConnector::openAndLogin() {
    int retries = 0;
    bool retry = true;
    while (mRunning && retry) {
        // The socket belongs to the connection object and is freed with it, so a failure here
        // needs no clean-up of its own.
        if (!(mSettings.mUseSsl ? createTlsSocket() : createTcpSocket())) return false;
        sleepWhileRunning(backoffMicros(mBackoffFactor, mBackoffStepMicros));
        ZUZ_LOG(LOG_DEBG, AMQP, mName << ": - amqp_socket_open (" << mHost << ":" << mPort << ") started.");
        if (!openSocket()) return false;
        sleepWhileRunning(backoffMicros(mBackoffFactor, mBackoffStepMicros));
        ZUZ_LOG(LOG_DEBG, AMQP, mName << ": - amqp_login");
        if (!login(retries, retry) && !retry) return false;
    }
    if (retry) return false;  // stopped while retrying
    amqp_channel_open(mConnection, mChannel);
    if (isAMQPResponseError(amqp_get_rpc_reply(mConnection), "amqp_channel_open")) return false;
    mChannelOpen = true;
    ZUZ_LOG(LOG_INFO, AMQP, mName << ": InitConnection - DONE");
    return true;
}

// Only creates the socket object; nothing is dialled before openSocket().
bool AmqpConnector::createTcpSocket() {
    mSocket = amqp_tcp_socket_new(mConnection);
    if (mSocket == nullptr) {
        ZUZ_LOG(LOG_ERROR, AMQP, mName << ":error in creating TCP socket");
        return false;
    }
    return true;
}

// Certificates and peer checks must be set before openSocket(), because the TLS handshake takes
// place while the socket is being opened.
bool AmqpConnector::createTlsSocket() {
    mSocket = amqp_ssl_socket_new(mConnection);
    if (mSocket == nullptr) {
        ZUZ_LOG(LOG_ERROR, AMQP, mName << ":error in creating SSL/TLS socket");
        return false;
    }
    if (!mSettings.mSslCaCert.empty()) {
        ZUZ_LOG(LOG_DEBG, AMQP, "      amqp_ssl_socket_set_cacert " << mSettings.mSslCaCert);
        if (amqp_ssl_socket_set_cacert(mSocket, mSettings.mSslCaCert.c_str()) != AMQP_STATUS_OK) {
            ZUZ_LOG(LOG_ERROR, AMQP, mName << ":error in setting CA certificate");
            return false;
        }
    } else if (auto* context = static_cast<SSL_CTX*>(amqp_ssl_socket_get_context(mSocket))) {
        // Without a CA file of our own the broker is checked against the system's store.
        SSL_CTX_set_default_verify_paths(context);
    }
    // A client certificate is optional; with both paths empty the broker is not offered one.
    if (!mSettings.mSslCert.empty() || !mSettings.mSslKey.empty()) {
        if (amqp_ssl_socket_set_key(mSocket, mSettings.mSslCert.c_str(), mSettings.mSslKey.c_str()) !=
            AMQP_STATUS_OK) {
            ZUZ_LOG(LOG_ERROR, AMQP, mName << ":error in setting client cert");
            return false;
        }
    }
    // The broker must prove who it is: a chain to a trusted CA and the dialled host name.
    amqp_ssl_socket_set_verify_peer(mSocket, 1);
    amqp_ssl_socket_set_verify_hostname(mSocket, 1);
    return true;
}

bool AmqpConnector::nextServer() { return mDiscovery.nextServer(mSettings.mSrvRecordsName, mHost, mPort); }

// Dials the current server, which is kept from one attempt to the next. A failure ends the whole
// attempt, so the failure counter spans attempts.
bool AmqpConnector::openSocket() {
    // An empty host means that no server has been chosen yet. If discovery has none to offer, the
    // attempt fails without a text of its own.
    if (mHost.empty() && !nextServer()) return false;
    // The limit covers the TCP connect and, for TLS, the handshake.
    timeval limit = handshakeLimit();
    const int status = amqp_socket_open_noblock(mSocket, mHost.c_str(), mPort, &limit);
    if (status == AMQP_STATUS_OK) {
        mSocketOpenFailures = 0;
        return true;
    }
    // Said once, by the failed attempt's report: a broker out of reach fails the same way every few seconds.
    std::ostringstream failure;
    failure << "Can't open " << (mSettings.mUseSsl ? "SSL/TLS connection" : "TCP socket") << " (" << mHost << ":"
            << mPort << "), error=" << status << " (" << amqp_error_string2(status) << ")";
    // Kept for handleConnectionError(), which hands it to the failure report.
    mAttemptFailure = failure.str();
    mChannelOpen = false;
    mReady = false;
    // One failure is forgiven, the second in a row moves on: the counter goes to 1 and the same
    // server is dialled again, then to 2, which picks another server and resets it to 0. The
    // back-off factor drops to 0.0 as well, so the new server is dialled without a pause.
    if (++mSocketOpenFailures > 1) {
        nextServer();
        mSocketOpenFailures = 0;
        mBackoffFactor = 0.0;
    }
    return false;
}

// Three results: true with retry false is a successful login; false with retry true asks
// openAndLogin() for another round; false with retry false ends the attempt. A refusal is thrown
// instead, so that it is reported as LOGIN_REFUSED and not as a failed set-up.
bool AmqpConnector::login(int& retries, bool& retry) {
    const amqp_rpc_reply_t reply =
        amqp_login(mConnection, mSettings.mVirtualHost.c_str(), 0, FRAME_MAX, mHeartbeatSeconds,
                   AMQP_SASL_METHOD_PLAIN, mActiveCredentials.user.c_str(), mActiveCredentials.password.c_str());
    if (!isAMQPResponseError(reply, "amqp_login")) {
        retry = false;
        return true;
    }
    // The broker answered the login by closing the connection or channel in protocol, which counts
    // as a refusal.
    if (reply.reply_type == AMQP_RESPONSE_SERVER_EXCEPTION) {
        throw AmqpConnectException(AmqpConnectException::LOGIN_REFUSED);
    }
    if (reply.reply_type != AMQP_RESPONSE_LIBRARY_EXCEPTION) {
        retry = false;
        return false;
    }
    switch (reply.library_error) {
    // A broker may drop the connection on bad credentials without a close message, so this is
    // reported as a refusal too.
    case AMQP_STATUS_CONNECTION_CLOSED:
        throw AmqpConnectException(AmqpConnectException::LOGIN_REFUSED);
    case AMQP_STATUS_HEARTBEAT_TIMEOUT:
        // Up to five times the connection is replaced by a fresh one before the next round, after
        // a pause that is taken with the factor as it was.
        if (++retries <= 5) {
            sleepWhileRunning(backoffMicros(mBackoffFactor, mBackoffStepMicros));
            ZUZ_LOG(LOG_ERROR, AMQP, mName << ":solving of heartbeat problem in progress.");
            // Lengthens the pauses that follow: from 0.0 the factor goes to 0.5, then to 1.0, and
            // is not raised further.
            if (mBackoffFactor < 1.0) mBackoffFactor += 0.5;
            amqp_destroy_connection(mConnection);
            // The socket was freed with its connection; the next round creates a new one.
            mSocket = nullptr;
            if (!newConnection()) {
                retry = false;
                return false;
            }
        }
        retry = true;
        return false;
    case AMQP_STATUS_SSL_ERROR:
        // Another broker next time; this attempt ends so that a broker that keeps
        // failing the handshake is retried only after the consumer's pause.
        nextServer();
        retry = false;
        return false;
    default:
        // A broker that takes the connection and drops the login would otherwise be
        // dialled again at once, without end.
        retry = false;
        return false;
    }
}

// A configured queue name is used as it is or with a time suffix; without one the name is
// generated. The suffix counts 100-nanosecond ticks since 1970, so one second adds 10,000,000 to
// it, and later attempts ask for different names.
void AmqpConnector::buildQueueName() {
    if (!mActiveCredentials.queue.empty()) {
        mRequestedQueueName = mActiveCredentials.queue;
        if (mSettings.mAppendRandomSuffix) {
            const auto since1970 = std::chrono::system_clock::now().time_since_epoch();
            const auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since1970).count() / 100;
            mRequestedQueueName += std::to_string(static_cast<std::int64_t>(ticks));
        }
    } else {
        mRequestedQueueName = mQueueNameGenerator.generate(mQueueNamePrefix);
    }
}

// Declares the queue and keeps the name the broker answers with, which startConsuming() then
// consumes from. A queue locked by another connection is thrown as QUEUE_LOCKED so that it is
// reported as a conflict; other failures return false.
bool AmqpConnector::declareQueue() {
    buildQueueName();
    amqp_queue_declare_ok_t* ok =
        amqp_queue_declare(mConnection, mChannel, amqp_cstring_bytes(mRequestedQueueName.c_str()), 0,
                           mSettings.mDurable, mSettings.mExclusive, mSettings.mAutoDelete, amqp_empty_table);
    const amqp_rpc_reply_t reply = amqp_get_rpc_reply(mConnection);
    isAMQPResponseError(reply, "amqp_queue_declare");
    // Cleared first so that a failed declaration does not leave the name of an earlier queue
    // behind.
    mDeclaredQueueName.clear();
    if (ok != nullptr) {
        mDeclaredQueueName = toText(ok->queue);
        return true;
    }
    // The reply code is read only when the reply really is a channel close; decoded points to a
    // structure whose type depends on the method id.
    if (reply.reply_type == AMQP_RESPONSE_SERVER_EXCEPTION && reply.reply.id == AMQP_CHANNEL_CLOSE_METHOD) {
        const auto* close = static_cast<const amqp_channel_close_t*>(reply.reply.decoded);
        if (close != nullptr && close->reply_code == REPLY_RESOURCE_LOCKED) {
            throw AmqpConnectException(AmqpConnectException::QUEUE_LOCKED);
        }
    }
    return false;
}

// An empty queue name stands in AMQP for the queue last declared on the channel, so this must
// follow declareQueue() on the same channel. Stops at the first binding that fails; with no
// bindings it succeeds.
bool AmqpConnector::bindQueue() {
    for (const auto& [exchange, routingKey] : mSettings.mBindings) {
        amqp_queue_bind(mConnection, mChannel, amqp_empty_bytes, amqp_cstring_bytes(exchange.c_str()),
                        amqp_cstring_bytes(routingKey.c_str()), amqp_empty_table);
        if (isAMQPResponseError(amqp_get_rpc_reply(mConnection), "amqp_queue_bind")) return false;
    }
    return true;
}

// Consumes without acknowledgements (the 1 after the 0 is no_ack): the broker counts a delivery as
// done once it is sent, so a message dropped later in this code is not delivered again.
bool AmqpConnector::startConsuming() {
    mConsumerTag = mQueueNameGenerator.generate(mQueueNamePrefix) + ".consumer";
    amqp_basic_consume_ok_t* ok =
        amqp_basic_consume(mConnection, mChannel, amqp_cstring_bytes(mDeclaredQueueName.c_str()),
                           amqp_cstring_bytes(mConsumerTag.c_str()), 0, 1, mSettings.mExclusive, amqp_empty_table);
    const bool error = isAMQPResponseError(amqp_get_rpc_reply(mConnection), "amqp_basic_consume");
    return !error && ok != nullptr;
}

bool AmqpConnector::selectConfirms() {
    amqp_confirm_select(mConnection, mChannel);
    return !isAMQPResponseError(amqp_get_rpc_reply(mConnection), "amqp_confirm_select");
}

// Marks the connection unusable but does not free it; destroyConnection() does that. The exchange
// makes sure that, when several errors follow one loss, reportLost() runs once per established
// connection.
void AmqpConnector::markLost() {
    mChannelOpen = false;
    // Only a connection that was up can be lost; a failing attempt reports its own failure.
    if (mReady.exchange(false)) {
        mEventHandler.reportLost();
    }
}

// Logs the error and returns true for anything but a normal reply. Only a TLS error or a closed
// connection marks the connection lost here; after a timeout or a server exception the caller
// decides, as declareQueue() does by looking at the same reply again.
bool AmqpConnector::isAMQPResponseError(const amqp_rpc_reply_t& reply, const char* context) {
    switch (reply.reply_type) {
    case AMQP_RESPONSE_NORMAL:
        return false;
    case AMQP_RESPONSE_NONE:
        ZUZ_LOG(LOG_ERROR, AMQP, mName << ":" << context << ":missing RPC reply type!");
        return true;
    case AMQP_RESPONSE_LIBRARY_EXCEPTION:
        ZUZ_LOG(LOG_ERROR, AMQP, mName << ":" << context << ":" << amqp_error_string2(reply.library_error));
        if (reply.library_error == AMQP_STATUS_SSL_ERROR || reply.library_error == AMQP_STATUS_CONNECTION_CLOSED) {
            markLost();
        } else if (reply.library_error != AMQP_STATUS_TIMEOUT) {
            ZUZ_LOG(LOG_WARN, AMQP,
                    mName << "isAMQPResponseError: unhandled AMQP_RESPONSE_LIBRARY_EXCEPTION (" << reply.library_error
                          << ")" << amqp_error_string2(reply.library_error));
        }
        return true;
    case AMQP_RESPONSE_SERVER_EXCEPTION:
        // The method id tells which structure decoded points to, so it is tested before the cast.
        if (reply.reply.id == AMQP_CONNECTION_CLOSE_METHOD && reply.reply.decoded != nullptr) {
            const auto* close = static_cast<const amqp_connection_close_t*>(reply.reply.decoded);
            ZUZ_LOG(LOG_ERROR, AMQP,
                    mName << ":" << context << ":server connection error " << close->reply_code << " message "
                          << toText(close->reply_text));
        } else if (reply.reply.id == AMQP_CHANNEL_CLOSE_METHOD && reply.reply.decoded != nullptr) {
            const auto* close = static_cast<const amqp_channel_close_t*>(reply.reply.decoded);
            ZUZ_LOG(LOG_ERROR, AMQP,
                    mName << ":" << context << ":server channel error " << close->reply_code << " message "
                          << toText(close->reply_text));
        } else {
            ZUZ_LOG(LOG_ERROR, AMQP, mName << ":" << context << ":unknow server error, method id " << reply.reply.id);
        }
        return true;
    }
    return true;
}

// The library reports errors as negative values; zero and positive results pass.
void AmqpConnector::checkStatus(int status, const char* context) {
    if (status >= 0) return;
    ZUZ_LOG(LOG_ERROR, AMQP, mName << ":" << context << ": " << amqp_error_string2(status) << "\n");
    markLost();
}

// May be called repeatedly, also without a connection. Messages not yet confirmed are taken from
// the ledger under the lock and reported as CONNECTION_LOST after it is released, so that an
// outcome callback that calls back into the connector does not find the mutex held by its own
// thread.
void AmqpConnector::destroyConnection() {
    std::vector<Settled> lost;
    {
        std::lock_guard<std::mutex> lock(mConnectionMutex);
        // Cleared before the library call: if closing fails, checkStatus() calls markLost(), which
        // would otherwise report a deliberate teardown as a loss.
        mReady = false;
        mChannelOpen = false;
        collect(mUnconfirmed.takeAll(), Outcome::CONNECTION_LOST, lost);
        if (mConnection != nullptr) {
            checkStatus(amqp_destroy_connection(mConnection), "amqp_destroy_connection");
            mConnection = nullptr;
            mSocket = nullptr;
        }
    }
    report(lost);
}

// One round of the consumer. Returns 0 when a message was handed to processReceivedMessage(), 1
// when the connection is lost, 2 when there was nothing to hand on, and a negative code from the
// frame handling otherwise. The poll runs without the lock so that publishers can use the
// connection while the consumer waits.
int AmqpConnector::consumeOne() {
    std::vector<Settled> expired;
    // Publications older than their lifetime are given up first: with a lifetime of 30 s and the
    // clock at 100 s, those sent before 70 s expire.
    collect(mUnconfirmed.takeSentBefore(mClock() - mPublicationLifetime), Outcome::EXPIRED,
            expired);
    report(expired);

    Message message;
    int result = 2;
    std::vector<Settled> settled;
    int socket = -1;
    {
        std::lock_guard<std::mutex> lock(mConnectionMutex);
        // A connection whose set-up did not reach an open channel has nothing to wait on.
        if (mConnection == nullptr || !mChannelOpen) return 2;
        // Frames the library holds already would not show on the socket.
        if (hasBufferedInput()) {
            result = readFrames(message);
            // Taken out while the lock is still held, since settle() fills mSettled under it; the
            // reports follow after the lock is gone.
            settled.swap(mSettled);
        } else {
            socket = amqp_get_sockfd(mConnection);
            if (socket < 0) {
                // The library closed the socket; waiting on it would never end.
                markLost();
                return 1;
            }
        }
    }
    if (socket >= 0) {
        if (!waitForInput(socket)) return 2;
        std::lock_guard<std::mutex> lock(mConnectionMutex);
        // The lock was free during the wait, so the connection may have been closed or marked lost
        // meanwhile and must be checked again.
        if (mConnection == nullptr || !mChannelOpen) return 2;
        result = readFrames(message);
        settled.swap(mSettled);
    }
    if (result == 0 && message.mIsResponse && !message.mCorrelationId.empty()) {
        // The reply proves that the request arrived, however late its acknowledgement.
        collect(mUnconfirmed.takeRequest(message.mCorrelationId), Outcome::DELIVERED, settled);
    }
    // Must come before isLateReply(): if the request was refused in the same run of frames,
    // report() remembers it here and the reply is then recognised as late.
    report(settled);
    if (result == 0) {
        if (isLateReply(message)) return 2;
        processReceivedMessage(message);
    }
    return result;
}

// Looks at both places where input can hide from poll(): frames already decoded and queued, and
// bytes read but not yet decoded. The caller holds mConnectionMutex.
bool AmqpConnector::hasBufferedInput() const {
    return amqp_frames_enqueued(mConnection) || amqp_data_in_buffer(mConnection);
}

int AmqpConnector::readFrames(Message& message) {
    // Acknowledgements come in runs: reading a run under one lock spares the
    // publishers a hand-over of the lock per frame. A delivery ends the run.
    int result = readFrame(message);
    // Starts at 1 to count the read above, so at most 64 reads happen under one lock. Only result
    // 2 goes on; a message, a loss or an error code goes back to consumeOne() at once.
    for (int frames = 1; result == 2 && frames < FRAMES_PER_LOCK && hasBufferedInput(); ++frames) {
        result = readFrame(message);
    }
    return result;
}

// Once a request has been reported as not delivered, a reply to it would contradict that outcome,
// so it is dropped. Messages that are not responses, or have no correlation id, pass.
bool AmqpConnector::isLateReply(const Message& message) {
    if (!message.mIsResponse || message.mCorrelationId.empty()) return false;
    if (!mUndeliveredRequests.contains(message.mCorrelationId, mClock())) return false;
    ZUZ_LOG(LOG_WARN, AMQP,
            mName << ": reply " << message.mCorrelationId << " dropped: its request was reported as not delivered");
    return true;
}

// Called while the connection lock is held, so it only queues the outcomes in mSettled;
// consumeOne() reports them later. A negative acknowledgement gives REFUSED even for a returned
// message; a positive one gives RETURNED if the message came back unrouted, otherwise DELIVERED.
void AmqpConnector::settle(std::uint64_t tag, bool multiple, bool acknowledged) {
    for (UnconfirmedPublication& publication : mUnconfirmed.settle(tag, multiple)) {
        Outcome outcome = Outcome::DELIVERED;
        if (!acknowledged) {
            outcome = Outcome::REFUSED;
        } else if (publication.returned) {
            outcome = Outcome::RETURNED;
        }
        mSettled.push_back({std::move(publication), outcome});
    }
}

void AmqpConnector::collect(PublicationLedger::Entries publications, Outcome outcome,
                            std::vector<Settled>& into) const {
    for (UnconfirmedPublication& publication : publications) into.push_back({std::move(publication), outcome});
}

// Call without holding mConnectionMutex, because it runs a foreign callback. Counting and logging
// happen even when no callback is set.
void AmqpConnector::report(const std::vector<Settled>& settled) {
    for (const Settled& entry : settled) {
        const UnconfirmedPublication& publication = entry.publication;
        const bool delivered = entry.outcome == Outcome::DELIVERED;
        if (delivered) {
            ++mDeliveredCount;
        } else {
            ++mNotDeliveredCount;
            ZUZ_LOG(LOG_WARN, AMQP,
                    mName << ": message (" << publication.typeText << ") " << publication.correlationId
                          << " not delivered: " << outcomeText(entry.outcome));
            if (publication.isRequest) {
                // Remembered before the callback runs and whether or not there is one, so that
                // isLateReply() can drop a reply that still arrives.
                mUndeliveredRequests.remember(publication.correlationId, mClock());
            }
        }
        if (!mPublicationOutcome) continue;
        try {
            mPublicationOutcome(publication.correlationId, eventOf(entry.outcome));
        } catch (const std::exception& e) {
            // Also reached from destroyConnection, which a destructor calls: nothing may escape.
            ZUZ_LOG(LOG_ERROR, AMQP, mName << ": publication outcome not taken: " << e.what());
        }
    }
}

int AmqpConnector::eventOf(Outcome outcome) {
    // Each cause told apart: one the broker refused is tried again later, one lost with its connection once
    // it is back.
    switch (outcome) {
    case Outcome::DELIVERED:
        return COM_EVENT_DELIVERED;
    case Outcome::REFUSED:
        return COM_EVENT_REFUSED;
    case Outcome::RETURNED:
        return COM_EVENT_NOT_ROUTED;
    case Outcome::EXPIRED:
        return COM_EVENT_NOT_CONFIRMED;
    case Outcome::CONNECTION_LOST:
        return COM_EVENT_NOT_DELIVERED;
    }
    return COM_EVENT_NOT_DELIVERED;
}

std::string AmqpConnector::outcomeText(Outcome outcome) {
    switch (outcome) {
    case Outcome::DELIVERED:
        return "delivered";
    case Outcome::REFUSED:
        return "the broker refused it";
    case Outcome::RETURNED:
        return "no queue took it";
    case Outcome::EXPIRED:
        return "not confirmed before it expired";
    case Outcome::CONNECTION_LOST:
        return "the connection ended before the broker confirmed it";
    }
    return "unknown";
}

// Waits for the socket, the wake signal or the time limit. Returns false only when woken for a
// stop; a timeout or a failed poll also returns true, and the read that follows finds out the
// state of the connection.
bool AmqpConnector::waitForInput(int socket) {
    pollfd watched[2]{{socket, POLLIN, 0}, {mWake.fd(), POLLIN, 0}};
    // Rounds up to whole milliseconds: 1,500 microseconds become 2 ms and 1 becomes 1 ms. Rounding
    // down would turn a short wait into 0 and make the consumer spin.
    const auto waitMillis = static_cast<int>((mConsumeWaitMicros + 999) / 1000);
    mWaitingForInput = true;
    const int ready = ::poll(watched, 2, waitMillis);
    mWaitingForInput = false;
    if (ready > 0 && (watched[1].revents & POLLIN) != 0) {
        // A stop stays raised so that every later wait ends at once too.
        if (!mRunning) return false;
        mWake.clear();
    }
    // Also after an empty wait: the library sends and checks heartbeats only when called.
    return true;
}

// Reads at most one delivery without waiting; the caller holds mConnectionMutex. Returns 0 when
// message has been filled, 2 when a delivery could not be mapped, and otherwise what
// processErrorResponseFrame() makes of the reply.
int AmqpConnector::readFrame(Message& message) {
    // Lets the library reuse the memory of earlier frames; anything kept from them must have been
    // copied by now.
    amqp_maybe_release_buffers(mConnection);
    amqp_envelope_t envelope;
    timeval timeout = READ_WITHOUT_WAITING;
    const amqp_rpc_reply_t reply = amqp_consume_message(mConnection, &envelope, &timeout, 0);
    if (reply.reply_type != AMQP_RESPONSE_NORMAL) return processErrorResponseFrame(reply);
    ZUZ_LOG(LOG_VER1, AMQP, mName << ": ProcessReceivedEnvelope - Received Amqp Message");
    int result = 2;
    try {
        AmqpMessageType row;
        envelopeToMessage(envelope, row, message);
        result = 0;
    } catch (const std::exception& e) {
        // The delivery cannot be mapped; dropping it keeps the consumer serving.
        ZUZ_LOG(LOG_ERROR, AMQP, mName << ": delivery dropped: " << e.what());
    }
    // Counts dropped deliveries too. The envelope holds memory of its own, so it is freed whether
    // or not the mapping succeeded.
    ++mReceivedCount;
    amqp_destroy_envelope(&envelope);
    return result;
}

// Hands a message to the callback, on the consumer's thread and without the connection lock.
// Missing metadata and metadata of another type both make the cast null, and the message is then
// dropped.
void AmqpConnector::processReceivedMessage(const Message& message) {
    const std::string typeText = mAmqpMessageTypes.isLoaded() ? mAmqpMessageTypes.findByType(message.mMessageType).text
                                                              : std::string();
    if (dynamic_cast<const AmqpMetaData*>(message.mMetaData.get()) == nullptr) {
        ZUZ_LOG(LOG_ERROR, AMQP,
                " - AmqpComAdapter::IsMessagePublisherValid - AmqpMetaData* metaData pointer is NULL -> message "
                "ignored\n"
                    << describeMessage(message));
        ZUZ_LOG(LOG_WARN, AMQP, mName << ":processReceivedMessage - invalid publisher of message" << typeText);
        return;
    }
    if (!processMessageFunc) {
        ZUZ_LOG(LOG_WARN, AMQP, mName << ":processReceivedMessage - processMessageFunc is not defined");
        return;
    }
    ZUZ_LOG(LOG_VER1, AMQP, mName << ": Call ProcessReceivedMessage - For Received Amqp Message - " << typeText);
    processMessageFunc(message);
}

// Sorts out reads that gave no delivery, an ordinary case here: acknowledgements and returned
// messages arrive this way, and an empty read shows up as a timeout.
int AmqpConnector::processErrorResponseFrame(const amqp_rpc_reply_t& reply) {
    if (reply.reply_type != AMQP_RESPONSE_LIBRARY_EXCEPTION) return 2;
    switch (reply.library_error) {
    // The library reports this when the next frame is not a delivery and leaves that frame to be
    // fetched separately, which is what the wait below does. Without it the same frame would block
    // later reads.
    case AMQP_STATUS_UNEXPECTED_STATE: {
        ZUZ_LOG(LOG_VER1, AMQP,
                mName << "::processErrorResponseFrame - AMQP_RESPONSE_LIBRARY_EXCEPTION::AMQP_STATUS_UNEXPECTED_STATE");
        amqp_frame_t frame;
        ZUZ_LOG(LOG_VER1, AMQP, mName << "::processErrorResponseFrame - amqp_simple_wait_frame - start");
        const int status = amqp_simple_wait_frame(mConnection, &frame);
        ZUZ_LOG(LOG_VER1, AMQP, mName << "::processErrorResponseFrame - amqp_simple_wait_frame - end");
        if (status != AMQP_STATUS_OK) {
            ZUZ_LOG(LOG_VER1, AMQP,
                    mName << "::processErrorResponseFrame - return(-1)[amqp_simple_wait_frame fail - res: " << status
                          << "]");
            return -1;
        }
        // Only method frames carry something to act on; other kinds are skipped.
        if (frame.frame_type == AMQP_FRAME_METHOD) return processFrameType(frame);
        return 2;
    }
    case AMQP_STATUS_SSL_ERROR:
    case AMQP_STATUS_HEARTBEAT_TIMEOUT:
    case AMQP_STATUS_SOCKET_ERROR:
    case AMQP_STATUS_CONNECTION_CLOSED:
        ZUZ_LOG(LOG_WARN, AMQP, mName << ": HEARTBEAT TIMEOUT (connection with broker server lost)");
        ZUZ_LOG(LOG_VER1, AMQP,
                mName << "::processErrorResponseFrame - return(1)[AMQP_RESPONSE_LIBRARY_EXCEPTION::library_error="
                      << reply.library_error << "]");
        markLost();
        return 1;
    case AMQP_STATUS_TIMEOUT:
        return 2;
    default:
        ZUZ_LOG(LOG_WARN, AMQP,
                mName << "processErrorResponseFrame: unhandled AMQP_RESPONSE_LIBRARY_EXCEPTION (" << reply.library_error
                      << ")" << amqp_error_string2(reply.library_error));
        return 2;
    }
}

// Handles the methods a broker sends besides deliveries. The decoded structures belong to the
// library, so texts are copied from them before the next buffer release. Result 2 means that
// reading can go on; negative codes end the run of reads.
int AmqpConnector::processFrameType(const amqp_frame_t& frame) {
    switch (frame.payload.method.id) {
    case AMQP_CONNECTION_CLOSE_METHOD:
        ZUZ_LOG(LOG_VER1, AMQP, mName << "::processFrameType - return(-4)[AMQP_CONNECTION_CLOSE_METHOD]");
        markLost();
        return -4;
    case AMQP_CHANNEL_CLOSE_METHOD:
        ZUZ_LOG(LOG_VER1, AMQP, mName << "::processFrameType - return(-3)[AMQP_CHANNEL_CLOSE_METHOD]");
        markLost();
        return -3;
    case AMQP_BASIC_RETURN_METHOD: {
        const auto* method = static_cast<const amqp_basic_return_t*>(frame.payload.method.decoded);
        amqp_message_t returned;
        // A returned message is followed by its header and body frames; they have to be read here,
        // or the next read would meet them out of place.
        const amqp_rpc_reply_t reply = amqp_read_message(mConnection, frame.channel, &returned, 0);
        if (reply.reply_type != AMQP_RESPONSE_NORMAL) {
            ZUZ_LOG(LOG_VER1, AMQP, mName << "::processFrameType - return(-2)[AMQP_BASIC_RETURN_METHOD]");
            return -2;
        }
        // A property is valid only if its flag is set, so the correlation id is not read without
        // it. It is what links the returned message to its entry in the ledger.
        const amqp_basic_properties_t& props = returned.properties;
        const std::string correlationId =
            (props._flags & AMQP_BASIC_CORRELATION_ID_FLAG) != 0 ? toText(props.correlation_id) : std::string();
        ZUZ_LOG(LOG_DEBG, AMQP,
                mName << ": message " << correlationId << " returned: " << method->reply_code << " "
                      << toText(method->reply_text));
        // Its acknowledgement follows, and must then count as not delivered.
        mUnconfirmed.markReturned(correlationId);
        amqp_destroy_message(&returned);
        return 2;
    }
    case AMQP_BASIC_ACK_METHOD: {
        const auto* ack = static_cast<const amqp_basic_ack_t*>(frame.payload.method.decoded);
        // With multiple set, one acknowledgement covers the given tag and the earlier ones still
        // open: tag 7 also settles 5 and 6 if they are unconfirmed.
        settle(ack->delivery_tag, ack->multiple != 0, true);
        return 2;
    }
    case AMQP_BASIC_NACK_METHOD: {
        const auto* nack = static_cast<const amqp_basic_nack_t*>(frame.payload.method.decoded);
        settle(nack->delivery_tag, nack->multiple != 0, false);
        return 2;
    }
    default:
        ZUZ_LOG(LOG_VER1, AMQP, mName << "::processFrameType - return(-5)[default]");
        ZUZ_LOG(LOG_ERROR, AMQP, "An unexpected method was received " << frame.payload.method.id);
        return -5;
    }
}

// The caller keeps the last values between calls, which turns the totals into counts per period: a
// total of 120 after 100 prints recv:20 totalR:120 and stores 120.
void AmqpConnector::logTrafficStatistics(int& lastReceived, int& lastSent, int& lastAttempted) const {
    // Each counter is read once, so the printed total and the value stored for the next period
    // agree even if another thread counts on meanwhile.
    const int received = mReceivedCount;
    const int sent = mSentCount;
    const int attempted = mAttemptedCount;
    ZUZ_LOG(LOG_DEBG, AMQP,
            mName << " status:" << (mChannelOpen ? "connected" : "disconnected") << (mReady ? " ready" : " NOT ready")
                  << " recv:" << received - lastReceived << " sent:" << sent - lastSent
                  << " from:" << attempted - lastAttempted << " totalR:" << received << " totalS:" << sent
                  << " totalA:" << attempted << " delivered:" << mDeliveredCount
                  << " notDelivered:" << mNotDeliveredCount << " unconfirmed:" << mUnconfirmed.size());
    lastReceived = received;
    lastSent = sent;
    lastAttempted = attempted;
}

// For callers that cannot work without the type table: it throws instead of returning an empty
// one, so they must be ready for a std::runtime_error.
const AmqpMessageTypes& AmqpConnector::requireMessageTypes() const {
    if (!mAmqpMessageTypes.isLoaded()) {
        ZUZ_LOG(LOG_ERROR, AMQP, mName << ":Amqp types(amqpMessageTypes) is NULL");
        throw std::runtime_error("amqpMessageTypes is NULL");
    }
    return mAmqpMessageTypes;
}

}  // namespace zuz::com
