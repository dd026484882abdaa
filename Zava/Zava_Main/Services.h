#pragma once

#include "PeltoCore/PeltoSer/include/Any.h"
#include "Zava/Zava_Main/ReceiverTimeout.h"
#include "Zava/Zava_Main/ServicesSettings.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

class IManagedComAdapter;
class LocatorGpsBuiltIn;
class WxDataManager;
class WxDownloader;
namespace Zava {
class WxDescriptorManager;
}
namespace dispatcher {
class DispatcherManager;
}
namespace evnt {
class EventService;
}
namespace fpln {
class FlightPlanStorage;
class FplManager;
}  // namespace fpln
namespace nav {
class AiracDataManager;
}
namespace preflight {
class PreflightBriefingManager;
}
namespace sql {
class SqlLiteServer;
}
namespace zuz {
class CustomizationManager;
class DataPool;
class IZavaConfigManager;
class NotificationManager;
class STAPACARSService;
}  // namespace zuz
namespace zuz::com {
class EfbClient;
}
namespace zuz::fplparser {
class A633Parser;
class IcaoParser;
class JsonParser;
}  // namespace zuz::fplparser

/// The composition root of the back-end: creates every service once, binds
/// them to each other, activates them in a fixed order with their property
/// files, hands them out for the whole run, chooses the transport of the ground
/// traffic and deactivates everything in a fixed order at the end. It owns the
/// services; destroyInstance deletes them once nothing runs any more.
class Services {
public:
    /// Adapter types.
    enum AdapterType : int { kAmqp = 0, kAcars = 1, kAirbusClass2 = 2, kNone = 3 };

    /// How the two transports are made; the program uses the real adapters.
    struct ComAdapterMakers {
        std::function<std::unique_ptr<IManagedComAdapter>()> amqp;
        std::function<std::unique_ptr<IManagedComAdapter>()> acars;
        static ComAdapterMakers real();
    };

    static constexpr const char* kClientVersion = "Kiv_V2.0.0.3";

    /// The process-wide object, built and wired on the first call.
    static Services* Instance();
    /// The process-wide object when it exists; never builds it.
    static Services* existingInstance();
    /// Builds the process-wide object with the given transports; std::logic_error when one exists.
    static Services* createInstance(const ComAdapterMakers& makers);
    /// Shuts down what still runs and deletes the process-wide object and its services.
    static void destroyInstance();

    /// Only the instance functions can make a key.
    class Key {
        friend class Services;
        Key() = default;
    };

    Services(Key, const ComAdapterMakers& makers);
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    /// Activates the services in their fixed order; always true.
    bool Init(const ServicesSettings& settings);
    /// Deactivates the services in their fixed order.
    void shutdown();

    zuz::com::EfbClient* getEfbClient() const { return mEfbClient.get(); }
    WxDataManager* getWxDataManager() const { return mWxDataManager.get(); }
    nav::AiracDataManager* getAiracDataManager() const { return mAiracDataManager.get(); }
    fpln::FplManager* getFplManager() const { return mFplManager.get(); }
    fpln::FlightPlanStorage* getFlightPlanStorage() const { return mFlightPlanStorage.get(); }
    preflight::PreflightBriefingManager* getPreflightBriefingManager() const { return mPbManager.get(); }
    dispatcher::DispatcherManager* getDispatcherManager() const { return mDispatcherManager.get(); }
    WxDownloader* getWxDownloader() const { return mWxDownloader.get(); }
    zuz::NotificationManager* getNotificationManager() const { return mNotificationManager.get(); }
    zuz::CustomizationManager* getCustomizationManager() const { return myCustomizationManager.get(); }
    LocatorGpsBuiltIn* getLocatorGps() const { return mLocatorGps.get(); }
    zuz::DataPool* getDataPool() const { return mDataPool.get(); }
    zuz::fplparser::IcaoParser* getIcaoParser() const { return mIcaoParser.get(); }

    bool isDispatcherEdition() const { return mDispatcherEdition.load(); }
    /// The AMQP settings text followed by the default customization text.
    std::string getStatusText() const;
    /// The broker the AMQP transport is configured for: "host:port", or the SRV record name.
    std::string getBrokerAddress() const;

    /// Connects the chosen adapter.
    void ConnectComAdapter();
    /// Disconnects the chosen adapter when it is connected; the AMQP adapter keeps
    /// receiving until the receiver timeout ends.
    void DisconnectComAdapter();
    /// Switches the transport; true when the switch was carried out or nothing had to be done.
    /// zuz::ConfigurationError naming the file when a property file of the new transport cannot
    /// be used; the transport in use then stays.
    bool setComAdapterType(int type);
    int getComAdapterType() const { return mAdapterType.load(); }
    bool isAcarsAdapter() const { return mAdapterType.load() == kAcars; }
    bool isAirbusClass2Adapter() const { return mAdapterType.load() == kAirbusClass2; }
    /// The start-up table's value of key; nothing in the program fills it.
    static bool findStartupValue(const std::string& key, std::string& value);

    /// The timer that gives the AMQP adapter up after a switch away from it.
    ReceiverTimeout& receiverTimeout() { return mReceiverTimeout; }

private:
    void createServices(const ComAdapterMakers& makers);
    void wireServices();
    void iniCustomizationManager();
    void iniAcarsComAdapter(const zuz::ServiceProperties& properties);
    /// The customization allows the ACARS transport.
    bool acarsAllowed() const;
    /// After a switch that failed half-way: the previous transport in use again, connected as it was.
    void restoreComAdapter(int previous, bool wasConnected);
    /// Activates the AMQP adapter with the set of its property file and rebuilds the AMQP
    /// description; zuz::ConfigurationError when a setting there cannot be used.
    void activateAmqpAdapter(const zuz::ServiceProperties& properties);
    /// Cancels the receiver timeout and joins it; reactivates the AMQP adapter when
    /// asked to or when the timeout has already given it up.
    void reclaimAmqpAdapter(bool reactivate);
    /// The receiver timeout's end: the AMQP adapter is disconnected and deactivated.
    void giveUpAmqpAdapter();
    int receiverTimeoutSeconds() const;
    void destroyServices();
    /// Logs the step and notes the service as active.
    void activating(const std::string& service);
    /// Runs the deactivation of a service that was activated, with its log line.
    void deactivate(const std::string& service, const std::function<void()>& deactivation);

    // Owned services, in the order of creation.
    std::unique_ptr<IManagedComAdapter> mAmqpAdapter;
    std::unique_ptr<IManagedComAdapter> mAcarsAdapter;
    std::unique_ptr<zuz::STAPACARSService> mStapAcarsService;
    std::unique_ptr<zuz::com::EfbClient> mEfbClient;
    std::unique_ptr<WxDataManager> mWxDataManager;
    std::unique_ptr<nav::AiracDataManager> mAiracDataManager;
    std::unique_ptr<fpln::FplManager> mFplManager;
    std::unique_ptr<fpln::FlightPlanStorage> mFlightPlanStorage;
    std::unique_ptr<preflight::PreflightBriefingManager> mPbManager;
    std::unique_ptr<dispatcher::DispatcherManager> mDispatcherManager;
    std::unique_ptr<WxDownloader> mWxDownloader;
    std::unique_ptr<Zava::WxDescriptorManager> mWxDescriptorManager;
    std::unique_ptr<zuz::NotificationManager> mNotificationManager;
    std::unique_ptr<zuz::CustomizationManager> myCustomizationManager;
    std::unique_ptr<LocatorGpsBuiltIn> mLocatorGps;
    std::unique_ptr<zuz::DataPool> mDataPool;
    std::unique_ptr<evnt::EventService> mEventService;
    std::unique_ptr<sql::SqlLiteServer> mFlightNumberSqlServer;
    std::unique_ptr<sql::SqlLiteServer> mNavSqlServer;
    std::unique_ptr<zuz::fplparser::A633Parser> mA633Parser;
    std::unique_ptr<zuz::fplparser::IcaoParser> mIcaoParser;
    std::unique_ptr<zuz::fplparser::JsonParser> mJsonParser;

    zuz::IZavaConfigManager* mConfig = nullptr;
    std::atomic<bool> mConnected{false};
    std::atomic<int> mAdapterType{kNone};
    ServicesSettings mSettings;
    bool mInitialised = false;
    bool mInitCalled = false;
    bool mShutDown = false;
    mutable std::mutex mTextMutex;
    std::string mAmqpDescription;
    std::string mBrokerAddress;
    std::string mDefaultCustomizationText;
    std::atomic<bool> mDispatcherEdition{false};
    /// The services activated and not yet deactivated, by the names of the step lines.
    std::set<std::string> mActive;
    // Last: its thread reaches the AMQP adapter, so it is stopped before anything else goes.
    ReceiverTimeout mReceiverTimeout;
};
