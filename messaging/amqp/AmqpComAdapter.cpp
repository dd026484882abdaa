/*
 * Keeps a broker connection alive with two threads and carries messages over it. Connect() and
 * Disconnect() only set request flags; the connect-disconnect thread carries them out one after
 * another by stopping or starting the consumer thread. The consumer thread takes in input, makes a
 * lost connection again and logs traffic. Received messages reach the delegate through a callback
 * given to the connector, while PublishMessage() uses the connector directly on the caller's
 * thread. mRequestMutex guards the request flags, and mConsumerSleepMutex lets a stop cut the
 * consumer's pauses short.
 */
#include "messaging/amqp/AmqpComAdapter.h"

#include "PeltoCore/PeltoSer/include/ServiceProperties.h"
#include "framework/config/IConfigManager.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/platform/PlatformHelpers.h"
#include "framework/threads/ThreadUtils.h"
#include "messaging/coding/ContentType.h"
#include "messaging/com/IComDelegate.h"
#include "platform/MachineId.h"

#include <chrono>
#include <optional>
#include <stdexcept>

namespace zuz::com {

namespace {

using zuz::modules::AMQP;
constexpr auto CONSUMER_ERROR_PAUSE = std::chrono::milliseconds(5);
constexpr int ERRORS_BEFORE_PAUSE = 100;

// Names follow the order of construction: AmqpAdapter1, then AmqpAdapter2. readSettings() passes
// the name to the configuration manager, so the order of creation decides under which name an
// adapter's private settings are looked up.
std::string nextAdapterName() {
    static std::atomic<int> instanceCounter{0};
    return "AmqpAdapter" + std::to_string(++instanceCounter);
}

// An empty value stays empty, so an unset certificate path does not turn into the path of the
// resources folder.
std::string resourcePath(const std::string& value) {
    if (value.empty()) return value;
    return PlatformHelpers::getInstance().folderPath(IPlatformHelpers::FOLDER_RESOURCES, ".") + value;
}

}  // namespace

AmqpComAdapter::AmqpComAdapter()
    : mName(nextAdapterName()),
      mConnector(mName, mName, [this](const Message& message) {
          if (mDelegate != nullptr) mDelegate->onMessage(this, message);
      }) {
    // Publication outcomes reach the delegate as events whose detail text is the correlation id.
    // Without a delegate they are dropped, as are received messages.
    mConnector.setPublicationOutcome([this](const std::string& correlationId, int event) {
        if (mDelegate != nullptr) {
            mDelegate->onComEvent(event, correlationId);
        }
    });
    mConnectThread = std::thread([this] { connectDisconnectThread(); });
    ZUZ_LOG(LOG_INFO, AMQP, mName << " Device HwId: " << getMaskedMachineId());
}

AmqpComAdapter::~AmqpComAdapter() {
    // deactivate() only files a disconnect request; the join below waits for it. The thread works
    // off pending requests before it looks at the stop flag.
    if (mRunning) deactivate();
    {
        std::lock_guard<std::mutex> lock(mRequestMutex);
        mStopRequested = true;
    }
    mRequestCondition.notify_all();
    if (mConnectThread.joinable()) mConnectThread.join();
    // A connect that was pending at the stop has been carried out; undo it.
    stopConsumer();
    mConnector.destroyConnection();
    mConnector.queueNameGenerator().release();
}

void AmqpComAdapter::setNotificationManager(INotificationManager* manager) {
    mNotificationManager = manager;
    mConnector.eventHandler().setNotificationManager(manager);
}

void AmqpComAdapter::activate(const ServiceProperties* properties) {
    ZUZ_LOG(LOG_INFO, AMQP, mName << ":START");
    modified(properties);
    const bool connectOnActivate =
        properties == nullptr ? true : getProperty<bool>(*properties, "connectOnActivate", true);
    if (connectOnActivate) Connect();
}

// Takes in new settings while nothing is connected: a running adapter is disconnected first and
// not connected again here, which is left to Connect(). A standard exception, the one for a null
// pointer included, ends in the log and not at the caller; if readSettings() throws it, the
// connector keeps the settings it had.
void AmqpComAdapter::modified(const ServiceProperties* properties) {
    try {
        if (properties == nullptr) {
            throw std::runtime_error("AmqpComAdapter::modified - zuz::ServiceProperties pointer is NULL");
        }
        if (mRunning) {
            deactivate();
            // The consumer must be gone before the connector's settings change under it.
            std::unique_lock<std::mutex> lock(mRequestMutex);
            // The connect-disconnect thread fulfils this condition, so modified() must not run on
            // that thread. A stop request ends the wait as well.
            mRequestCondition.wait(lock, [this] {
                return mStopRequested || (!mConnectRequested && !mDisconnectRequested && !mRunning);
            });
        }
        AmqpConnectionSettings settings;
        readSettings(*properties, settings);
        mConnector.configure(properties, settings);
        const auto it = properties->find("adapterId");
        mAdapterId = it == properties->end() ? std::string() : any_cast<std::string>(it->second);
    } catch (const std::exception& e) {
        ZUZ_LOG(LOG_ERROR, AMQP, "AmqpComAdapter::modified() - Exception while parsin activation props: " << e.what());
    }
}

// Fills the settings from the properties, then lets the private configuration, looked up under
// mName, override host, port, virtual host, SRV name and the SSL switch. With port 7000 in the
// properties and 7001 in the configuration the result is 7001, while a configured 0 leaves 7000 in
// place. Credentials, certificates, queue and bindings come from the properties alone.
void AmqpComAdapter::readSettings(const ServiceProperties& props, AmqpConnectionSettings& settings) {
    settings.mUserName = getProperty<std::string>(props, "username", "");
    settings.mPassword = getProperty<std::string>(props, "password", "");

    std::string host = getProperty<std::string>(props, "hostname", "");
    int port = getProperty<int>(props, "port", 0);
    std::string virtualHost = getProperty<std::string>(props, "virtualhost", "");
    std::string srvName = getProperty<std::string>(props, "srvRecordsName", "");
    bool sslWanted = getProperty<bool>(props, "ssl", true);
    if (mConfigManager != nullptr) {
        std::string text;
        int number = 0;
        bool flag = false;
        if (mConfigManager->getString("URL", text, mName)) {
            host = text;
            ZUZ_LOG(LOG_INFO, AMQP,
                    mName << ": ini - used hostname(" << host << ") from private configuration instead of initialized.");
        }
        if (mConfigManager->getInt("Port", number, mName) && number != 0) {
            port = number;
            ZUZ_LOG(LOG_INFO, AMQP,
                    mName << ": ini - used port(" << port << ") from private configuration instead of initialized");
        }
        if (mConfigManager->getString("VirtualHost", text, mName)) {
            virtualHost = text;
            ZUZ_LOG(LOG_INFO, AMQP,
                    mName << ": ini - used virtualhost(" << virtualHost
                          << ") from private configuration instead of initialized.");
        }
        if (mConfigManager->getString("SRV", text, mName)) {
            srvName = text;
            ZUZ_LOG(LOG_INFO, AMQP,
                    mName << ": ini - used SRV records name (" << srvName
                          << ") from private configuration instead of initialized.");
        }
        if (mConfigManager->getBool("SSL", flag, mName)) {
            sslWanted = flag;
            ZUZ_LOG(LOG_INFO, AMQP, mName << ": ini: SSL state: " << (flag ? 1 : 0));
        }
    }
    settings.mHostName = host;
    settings.mPort = port;
    settings.mVirtualHost = virtualHost;
    settings.mSrvRecordsName = srvName;

    if (const auto it = props.find("alternateAddresses"); it != props.end()) {
        for (const Any& element : any_cast<AnyList>(it->second)) {
            const auto address = any_cast<ServiceProperties>(element);
            BrokerAddress broker;
            broker.host = getProperty<std::string>(address, "hostname", "");
            broker.port = getProperty<int>(address, "port", 0);
            if (!broker.host.empty()) settings.mAlternateAddresses.push_back(broker);
        }
    }
    settings.mSslCaCert = resourcePath(getProperty<std::string>(props, "sslCacert", ""));
    settings.mSslCert = resourcePath(getProperty<std::string>(props, "sslCert", ""));
    settings.mSslKey = resourcePath(getProperty<std::string>(props, "sslKey", ""));
    settings.mQueue = getProperty<std::string>(props, "queue", "");
    settings.mExclusive = getProperty<int>(props, "exclusiveConsuming", 1);
    settings.mDurable = getProperty<int>(props, "queueDurable", 0);
    settings.mAutoDelete = getProperty<int>(props, "queueAutoDelete", 1);
    if (const auto it = props.find("appendRandomQueueNameSuffix"); it != props.end()) {
        settings.mAppendRandomSuffix = any_cast<bool>(it->second);
    }
    if (const auto it = props.find("BindingList"); it != props.end()) {
        for (const Any& element : any_cast<AnyList>(it->second)) {
            // Both keys are required: at() takes no default, unlike getProperty, so a binding that
            // lacks one makes the whole read fail and the connector is not configured from these
            // properties.
            const auto binding = any_cast<ServiceProperties>(element);
            settings.mBindings.emplace_back(any_cast<std::string>(binding.at("Exchange")),
                                            any_cast<std::string>(binding.at("RoutingKey")));
        }
    }
    // The password must never travel in clear: TLS whenever it is asked for,
    // with the system's CA store when no CA file is configured.
    settings.mUseSsl = sslWanted;
    std::string contentType = "text/plain";
    if (const auto it = props.find("defaultContentType"); it != props.end()) {
        contentType = any_cast<std::string>(it->second);
    }
    settings.mDefaultContentType = contentTypeFromName(contentType);
}

void AmqpComAdapter::deactivate() {
    ZUZ_LOG(LOG_INFO, AMQP, mName << ":STOP");
    Disconnect();
    ZUZ_LOG(LOG_INFO, AMQP, mName << ":STOP - FINISHED");
}

void AmqpComAdapter::PublishMessage(Message& message) {
    const AmqpMessageType& row = mConnector.requireMessageTypes().findByType(message.mMessageType);
    if (message.mIsResponse) {
        mConnector.publishResponse(row, message);
    } else {
        mConnector.publishRequest(row, message);
    }
    ZUZ_LOG(LOG_VER1, AMQP, mName << ": PublishMessage - finished");
}

// Each request cancels the opposite one, so of several calls made before the thread gets to them
// the last wins. A connect while running is carried out too: it takes the old connection down and
// makes a new one, which is how reconnectWith() brings new credentials into use.
void AmqpComAdapter::Connect() {
    {
        std::lock_guard<std::mutex> lock(mRequestMutex);
        mConnectRequested = true;
        mDisconnectRequested = false;
    }
    mRequestCondition.notify_all();
}

void AmqpComAdapter::Disconnect() {
    {
        std::lock_guard<std::mutex> lock(mRequestMutex);
        mDisconnectRequested = true;
        mConnectRequested = false;
    }
    mRequestCondition.notify_all();
}

// mRunning alone is not enough: it is set before the consumer has a connection and stays set while
// a lost one is being made again.
bool AmqpComAdapter::isConnected() { return mRunning && mConnector.isChannelOpen() && mConnector.isReady(); }

bool AmqpComAdapter::isConnecting() {
    if (isConnected()) {
        return false;
    }
    // Once started, the consumer keeps making the connection again until told to disconnect.
    std::lock_guard<std::mutex> lock(mRequestMutex);
    // True at once after Connect() through the flag, and later through mRunning; a pending
    // disconnect makes it false even while the consumer still runs.
    return !mDisconnectRequested && (mConnectRequested || mRunning);
}

void AmqpComAdapter::reconnectWith(const std::string& user, const std::string& password) {
    mConnector.setCredentials(user, password);
    Connect();
}

std::string AmqpComAdapter::describeMessage(const Message& message) { return mConnector.describeMessage(message); }

const std::string& AmqpComAdapter::defaultUserId() {
    static const std::string amqp = "AMQP";
    return amqp;
}

const std::string& AmqpComAdapter::userId() { return mAdapterId.empty() ? defaultUserId() : mAdapterId; }

void AmqpComAdapter::connectDisconnectThread() {
    ThreadUtils::setCurrentThreadName("AmqpComAdapter - Connect Disconnect Thread");
    std::unique_lock<std::mutex> lock(mRequestMutex);
    while (true) {
        mRequestCondition.wait(lock, [this] { return mStopRequested || mConnectRequested || mDisconnectRequested; });
        while (mConnectRequested || mDisconnectRequested) {
            const bool connect = mConnectRequested;
            // Released while the request is carried out, so that callers can file new ones.
            // Stopping the consumer also joins it, and a delegate calling Connect() on the
            // consumer thread would otherwise wait for this lock for ever.
            lock.unlock();
            try {
                carryOutRequest(connect);
            } catch (const std::exception& e) {
                ZUZ_LOG(LOG_ERROR, AMQP, mName << ": connect-disconnect request failed: " << e.what());
            }
            lock.lock();
            // Clears the request that the state now reached fulfils, not simply the one that was
            // started. If Disconnect() came in during a connect, mRunning is true and the
            // disconnect flag stays, so the next turn takes the connection down. A connect that
            // threw leaves mRunning false and its own flag set, so it is tried again.
            if (mRunning) {
                mConnectRequested = false;
            } else {
                mDisconnectRequested = false;
            }
            mRequestCondition.notify_all();
        }
        if (mStopRequested) break;
    }
}

void AmqpComAdapter::carryOutRequest(bool connect) {
    ZUZ_LOG(LOG_DEBG, AMQP, mName << ":stop consuming thread");
    stopConsumer();
    if (mRunning) {
        mConnector.destroyConnection();
        mRunning = false;
    }
    ZUZ_LOG(LOG_DEBG, AMQP, mName << ":cleanup connection");
    mConnector.destroyConnection();
    if (connect) {
        // Set before the consumer starts: it may post ESTABLISHED at once, and a listener that then asks
        // isConnected must read true.
        mRunning = true;
        try {
            startConsumer();
        } catch (...) {
            // No consumer came up, so the flag must not claim a running adapter; the rethrow lets
            // the calling thread log the cause.
            mRunning = false;
            throw;
        }
    } else {
        // Disconnected: the per-computer name slot is free for another instance.
        mConnector.queueNameGenerator().release();
    }
}

void AmqpComAdapter::startConsumer() {
    if (mConsumerStarted) {
        ZUZ_LOG(LOG_DEBG, AMQP, "AMQP ConsumerThread already running.");
        return;
    }
    // Cleared before the thread starts, since consumeLoop() would otherwise end at once on the
    // flag left by the last stop.
    mStopConsumer = false;
    mConnector.setRunning(true);
    mConsumerThread = std::thread([this] { consumerThread(); });
    mConsumerStarted = true;
}

// Must not be called on the consumer thread, which it joins. The flag is set under the sleep mutex
// so that a consumer about to sleep either sees it or gets the notification; without the lock it
// could fall between check and wait, and the join would last for the rest of the pause.
void AmqpComAdapter::stopConsumer() {
    {
        std::lock_guard<std::mutex> lock(mConsumerSleepMutex);
        mStopConsumer = true;
    }
    mConsumerSleepCondition.notify_all();
    mConnector.setRunning(false);
    if (mConsumerThread.joinable()) mConsumerThread.join();
    mConsumerStarted = false;
}

void AmqpComAdapter::sleepWhileConsuming(std::chrono::milliseconds duration) {
    std::unique_lock<std::mutex> lock(mConsumerSleepMutex);
    mConsumerSleepCondition.wait_for(lock, duration, [this] { return mStopConsumer.load(); });
}

void AmqpComAdapter::consumerThread() {
    ZUZ_LOG(LOG_DEBG, AMQP, "AMQP ConsumerThread started.");
    ThreadUtils::setCurrentThreadName("AmqpComAdapter - Consumer thread");
    consumeLoop();
    ZUZ_LOG(LOG_DEBG, AMQP, "AMQP ConsumerThread ended.");
}

// Waits out what is left of the pause, counted from when the connection was made. With a pause of
// 5000 ms, a connection lost after 1200 ms waits another 3800 ms, and one that lasted 5000 ms or
// more is made again at once.
void AmqpComAdapter::waitOutShortConnection(std::chrono::steady_clock::time_point madeAt,
                                            std::chrono::milliseconds pause) {
    const auto lived =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - madeAt);
    if (lived >= pause) {
        return;
    }
    ZUZ_LOG(LOG_WARN, AMQP,
            mName << ": connection lost " << lived.count() << " ms after it was made; made again in "
                  << (pause - lived).count() << " ms");
    sleepWhileConsuming(pause - lived);
}

void AmqpComAdapter::consumeLoop() {
    // consumeOne itself waits for input, so there is no idle pause; only a run of
    // errors is slowed down, in case one keeps coming back at once.
    int errorsInARow = 0;
    int lastReceived = 0;
    int lastSent = 0;
    int lastAttempted = 0;
    auto statisticsStart = std::chrono::steady_clock::now();
    // When the connection was last made. A broker that drops it at every message would otherwise have it made
    // again at once, each time, and every listener of ESTABLISHED send again without a pause.
    std::optional<std::chrono::steady_clock::time_point> madeAt;
    while (!mStopConsumer) {
        try {
            const int result = mConnector.consumeOne();
            if (result == 0 || result == 2) {
                errorsInARow = 0;
            } else {
                ZUZ_LOG(LOG_DEBG, AMQP, "::ConsumerClassThread - DoConsuming [END] - res: " << result);
                // A hundred results in a row other than 0 and 2 cost one pause of 5 ms, then the
                // count starts again.
                if (++errorsInARow >= ERRORS_BEFORE_PAUSE) {
                    sleepWhileConsuming(CONSUMER_ERROR_PAUSE);
                    errorsInARow = 0;
                }
            }
            // This can also make the first connection: carryOutRequest() leaves none open, and
            // madeAt is still empty then, so no pause comes before it.
            if (!mStopConsumer && (!mConnector.isChannelOpen() || !mConnector.isReady())) {
                const auto pause = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::duration<double>(mReconnectWaitSeconds.load()));
                if (madeAt) {
                    waitOutShortConnection(*madeAt, pause);
                    madeAt.reset();
                }
                // A stop may have cut the pause short, and no new connection should be started
                // then.
                if (mStopConsumer) {
                    break;
                }
                mConnector.reconnect();
                if (mConnector.isChannelOpen() && mConnector.isReady()) {
                    madeAt = std::chrono::steady_clock::now();
                } else {
                    sleepWhileConsuming(pause);
                }
            }
            const auto now = std::chrono::steady_clock::now();
            // Checked between passes only, so the period is a minimum: the statistics wait until
            // the current pass has ended.
            if (now - statisticsStart >= std::chrono::seconds(mStatisticsPeriodSeconds.load())) {
                mConnector.logTrafficStatistics(lastReceived, lastSent, lastAttempted);
                statisticsStart = now;
            }
        } catch (const std::exception& e) {
            // An exception that left the thread function would end the program, so a failed pass
            // is logged and the loop goes on after a short pause.
            ZUZ_LOG(LOG_ERROR, AMQP, mName << ": consumer pass failed: " << e.what());
            sleepWhileConsuming(CONSUMER_ERROR_PAUSE);
        } catch (...) {
            ZUZ_LOG(LOG_ERROR, AMQP, mName << ": consumer pass failed");
            sleepWhileConsuming(CONSUMER_ERROR_PAUSE);
        }
    }
    ZUZ_LOG(LOG_INFO, AMQP, mName << ": Consumer Thread Terminated!");
}

}  // namespace zuz::com
