#pragma once

#include "PeltoCore/PeltoSer/include/Any.h"
#include "messaging/amqp/AmqpConnector.h"
#include "messaging/amqp/IAmqpComAdapter.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace zuz {
class IConfigManager;
class INotificationManager;
}  // namespace zuz

namespace zuz::com {

class IComDelegate;

/// The AMQP transport service: reads its settings, owns the connector, connects
/// and disconnects on its own thread, consumes and reconnects on a second one,
/// and publishes on the caller's thread.
class AmqpComAdapter final : public IAmqpComAdapter {
public:
    AmqpComAdapter();
    ~AmqpComAdapter() override;
    AmqpComAdapter(const AmqpComAdapter&) = delete;
    AmqpComAdapter& operator=(const AmqpComAdapter&) = delete;

    void setDelegate(IComDelegate* delegate) { mDelegate = delegate; }
    void setConfigManager(IConfigManager* configManager) { mConfigManager = configManager; }
    void setNotificationManager(INotificationManager* manager);

    void activate(const ServiceProperties* properties);
    void modified(const ServiceProperties* properties);
    void deactivate();

    void PublishMessage(Message& message) override;
    void Connect() override;
    void Disconnect() override;
    bool isConnected() override;
    bool isConnecting() override;
    void reconnectWith(const std::string& user, const std::string& password) override;
    std::string describeMessage(const Message& message) override;
    double responseTimeoutSeconds() override { return 120.0; }
    const std::string& defaultUserId() override;
    const std::string& userId() override;

    const std::string& name() const { return mName; }
    AmqpConnector& connector() { return mConnector; }
    /// True while a consumer thread exists.
    bool consumerStarted() const { return mConsumerStarted; }

    /// Pause of the consumer thread after a failed reconnection (seconds); also the least time between two
    /// connections made: one lost sooner after it was made is made again only once this time has passed since.
    std::atomic<double> mReconnectWaitSeconds{5.0};
    /// Period of the traffic statistics line (seconds).
    std::atomic<int> mStatisticsPeriodSeconds{60};

private:
    /// Reads the activation properties and the overrides into settings; true when
    /// connectOnActivate. A std::exception from a cast is logged and ends the read.
    void readSettings(const ServiceProperties& properties, AmqpConnectionSettings& settings);
    void connectDisconnectThread();
    void carryOutRequest(bool connect);
    void startConsumer();
    void stopConsumer();
    void consumerThread();
    void consumeLoop();
    /// A connection made at madeAt and lost before pause had passed: waits for the rest of it, or for a stop.
    void waitOutShortConnection(std::chrono::steady_clock::time_point madeAt, std::chrono::milliseconds pause);
    void sleepWhileConsuming(std::chrono::milliseconds duration);

    IComDelegate* mDelegate = nullptr;
    IConfigManager* mConfigManager = nullptr;
    std::string mName;
    std::string mAdapterId;
    std::atomic<bool> mRunning{false};
    std::atomic<bool> mStopConsumer{false};
    std::atomic<bool> mConsumerStarted{false};
    std::thread mConsumerThread;
    AmqpConnector mConnector;
    INotificationManager* mNotificationManager = nullptr;
    bool mStopRequested = false;
    bool mConnectRequested = false;
    bool mDisconnectRequested = false;
    std::mutex mRequestMutex;
    std::condition_variable mRequestCondition;
    std::mutex mConsumerSleepMutex;
    std::condition_variable mConsumerSleepCondition;
    std::thread mConnectThread;
};

}  // namespace zuz::com
