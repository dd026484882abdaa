/*
 * Creates the program's services, wires them to each other by raw pointers, activates them and
 * takes them down again, and switches the ground link between AMQP and ACARS. A single instance is
 * kept behind a mutex: its constructor creates and wires, Init() activates and marks each step in
 * mActive, shutdown() deactivates what is marked, and the destructor deletes users before what
 * they use. Init() comes before connecting, because it activates the AMQP adapter. Connecting,
 * disconnecting and switching share mAdapterType and mConnected, and an AMQP disconnection is put
 * off by mReceiverTimeout, whose timer runs on its own thread.
 */
#include "Zava/Zava_Main/Services.h"

#include "PeltoCore/PeltoSer/DataPool/include/DataPool.h"
#include "PeltoCore/PeltoSer/include/ServiceProperties.h"
#include "Zava/Zava_Main/CustomizationActivation.h"
#include "Zava/Zava_Main/CustomizationKeySource.h"
#include "Zava/Zava_Main/IManagedComAdapter.h"
#include "Zava/Zava_Main/ManagedAcarsAdapter.h"
#include "Zava/Zava_Main/ManagedAmqpAdapter.h"
#include "Zava/Zava_Main/position/LocatorGpsBuiltIn.h"
#include "flightplan/manager/FplManager.h"
#include "flightplan/parsers/IcaoParser.h"
#include "flightplan/parsers/a633/A633Parser.h"
#include "flightplan/parsers/json/JsonParser.h"
#include "flightplan/storage/FlightPlanStorage.h"
#include "framework/config/ZavaXMLConfigManager.h"
#include "framework/events/EventService.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/notifications/NotificationManager.h"
#include "framework/platform/ConfigurationError.h"
#include "framework/platform/PlatformHelpers.h"
#include "framework/platform/ServicePropertyFiles.h"
#include "messaging/acars/STAPACARSService.h"
#include "messaging/com/IAbstractComAdapter.h"
#include "messaging/efb/EfbClient.h"
#include "navdata/airac/AiracDataManager.h"
#include "navdata/sql/SqlLiteServer.h"
#include "services/briefing/PreflightBriefingManager.h"
#include "services/customization/CustomizationManager.h"
#include "services/customization/FeatureKeys.h"
#include "services/dispatcher/DispatcherManager.h"
#include "weather/convective/ConvectiveProductMakers.h"
#include "weather/data/WxDataManager.h"
#include "weather/download/WxDownloader.h"
#include "weather/store/WxDescriptorManager.h"
#include "weather/text/TextProductMakers.h"

#include <map>
#include <sstream>
#include <stdexcept>

namespace {

using zuz::modules::CORE;
// Thrown both when this type is chosen and when a connection is asked for while it is set.
constexpr const char* kAirbusClass2Refused = "Can not use AdapterType::AirbusClass2 in this build.";

// Each name is used to load the properties, and for some services it is also handed to
// applyServiceProperties() with the step that uses them; both uses must name the same file.
constexpr const char* kAmqpFile = "zuz__com__AmqpComAdapter.json";
constexpr const char* kAcarsFile = "zuz__com__AcarsComAdapter.json";
constexpr const char* kStapAcarsFile = "zuz__STAPACARSService.json";
constexpr const char* kCustomizationFile = "zuz__CustomizationManager.json";
// Two separate SqlLiteServer objects are configured from two files: this one for the database
// given to the AIRAC data manager, the -13 file for the one given to the dispatcher manager.
// Swapping them would open each database in the other's role.
constexpr const char* kNavSqlFile = "sql__SqlLiteServer_factory-14.json";
constexpr const char* kFplFile = "fpln__FplManager.json";
constexpr const char* kBriefingFile = "preflight__PreflightBriefingManager.json";
constexpr const char* kFlightNumberSqlFile = "sql__SqlLiteServer_factory-13.json";
constexpr const char* kDispatcherFile = "dispatcher__DispatcherManager.json";
constexpr const char* kLocatorGpsFile = "LocatorGpsBuiltIn.json";

// A function-local static is made on first use and thread-safely, so the instance functions work
// even when called while other files' static objects are still being initialised.
std::mutex& instanceMutex() {
    static std::mutex mutex;
    return mutex;
}

// Hands out the owning pointer by reference so that callers can test, fill or empty it. Call it
// only with instanceMutex() held; the pointer has no protection of its own.
std::unique_ptr<Services>& instance() {
    static std::unique_ptr<Services> services;
    return services;
}


// Builds the status text for the AMQP link from the loaded properties, not from the adapter's
// state. Properties that are missing appear as "N/A", port 0 and ssl false, so a file with only
// hostname "broker" still gives all five lines.
std::string amqpDescription(const zuz::ServiceProperties& properties) {
    std::ostringstream text;
    text << "AMQP\n"
         << "    srvRecordsName: " << zuz::getProperty<std::string>(properties, "srvRecordsName", "N/A") << "\n"
         << "    hostname: " << zuz::getProperty<std::string>(properties, "hostname", "N/A") << "\n"
         << "    port: " << zuz::getProperty<int>(properties, "port", 0) << "\n"
         << "    ssl: " << (zuz::getProperty<bool>(properties, "ssl", false) ? "true" : "false") << "\n";
    return text.str();
}

}  // namespace

// ---------------------------------------------------------------- instance

Services::ComAdapterMakers Services::ComAdapterMakers::real() {
    // The adapters come from functions rather than being made directly, so that createInstance()
    // can be given others. Each call makes a new adapter, which the services then own.
    return {[] { return std::make_unique<ManagedAmqpAdapter>(); }, [] { return std::make_unique<ManagedAcarsAdapter>(); }};
}

// Creates the services on first use, with the real adapters. The constructor runs while the lock
// is held and the mutex is not recursive, so nothing the constructor calls may come back to the
// instance functions. If construction throws, the pointer stays empty and the next call tries
// again.
Services* Services::Instance() {
    const std::lock_guard lock(instanceMutex());
    if (!instance()) {
        instance() = std::make_unique<Services>(Key(), ComAdapterMakers::real());
    }
    return instance().get();
}

// Gives null before creation and from the moment destroyInstance() has taken the object out. Use
// it where asking for the services must not bring them into being.
Services* Services::existingInstance() {
    const std::lock_guard lock(instanceMutex());
    return instance().get();
}

// Must come before the first Instance() call, which would already have made the services with the
// real adapters; the makers could not take effect any more, hence the exception.
Services* Services::createInstance(const ComAdapterMakers& makers) {
    const std::lock_guard lock(instanceMutex());
    if (instance()) {
        throw std::logic_error("Services::createInstance: the services exist already");
    }
    instance() = std::make_unique<Services>(Key(), makers);
    return instance().get();
}

// Pointers handed out earlier by the instance functions dangle after this call. Calling it with no
// services present does nothing.
void Services::destroyInstance() {
    // The object is moved out under the lock but destroyed after it is released. Shutting down can
    // take long and waits for threads; one of them calling existingInstance() meanwhile gets null
    // at once instead of waiting for a lock held by the thread that waits for it.
    std::unique_ptr<Services> services;
    {
        const std::lock_guard lock(instanceMutex());
        services = std::move(instance());
    }
    services.reset();
}

// The timer gets two callbacks: one that reads the delay and one that ends the AMQP link when the
// delay has run out. Both use members of this object, so the timer must be cancelled before the
// services are deleted. mInitialised means created and wired, not activated; Init() does that.
Services::Services(Key /*only for the instance functions*/, const ComAdapterMakers& makers)
    : mReceiverTimeout([this] { return receiverTimeoutSeconds(); }, [this] { giveUpAmqpAdapter(); }) {
    createServices(makers);
    wireServices();
    mInitialised = true;
}

// The timer is cancelled here as well as in shutdown(), because shutdown() is skipped when Init()
// was never called or the services are already shut down.
Services::~Services() {
    mReceiverTimeout.cancel();
    if (mInitCalled && !mShutDown) {
        try {
            shutdown();
        } catch (const std::exception& error) {
            // An exception leaving a destructor would end the program, so it is logged instead.
            // The steps of shutdown() after the failing one are not run, but destroyServices()
            // still is.
            ZUZ_LOG(zuz::LOG_ERROR, CORE, "Services shutdown failed: " << error.what());
        } catch (const zuz::BaseException& error) {
            ZUZ_LOG(zuz::LOG_ERROR, CORE, "Services shutdown failed: " << error.what());
        }
    }
    destroyServices();
}

// ---------------------------------------------------------------- creation and wiring

void Services::createServices(const ComAdapterMakers& makers) {
    // Nothing here depends on another service; the links are all set in wireServices(), once every
    // object exists. That is why the order of creation is free while the order of destruction is
    // not.
    mAmqpAdapter = makers.amqp();
    mAcarsAdapter = makers.acars();
    mStapAcarsService = std::make_unique<zuz::STAPACARSService>();
    mEfbClient = std::make_unique<zuz::com::EfbClient>();
    mWxDataManager = std::make_unique<WxDataManager>();
    mAiracDataManager = std::make_unique<nav::AiracDataManager>();
    mFplManager = std::make_unique<fpln::FplManager>();
    mFlightPlanStorage = std::make_unique<fpln::FlightPlanStorage>();
    mPbManager = std::make_unique<preflight::PreflightBriefingManager>();
    mDispatcherManager = std::make_unique<dispatcher::DispatcherManager>();
    mWxDownloader = std::make_unique<WxDownloader>();
    mWxDescriptorManager = std::make_unique<Zava::WxDescriptorManager>();
    mNotificationManager = std::make_unique<zuz::NotificationManager>();
    myCustomizationManager = std::make_unique<zuz::CustomizationManager>();
    mLocatorGps = std::make_unique<LocatorGpsBuiltIn>();
    mDataPool = std::make_unique<zuz::DataPool>();
    mEventService = std::make_unique<evnt::EventService>();
    mFlightNumberSqlServer = std::make_unique<sql::SqlLiteServer>();
    mNavSqlServer = std::make_unique<sql::SqlLiteServer>();
    mA633Parser = std::make_unique<zuz::fplparser::A633Parser>();
    mIcaoParser = std::make_unique<zuz::fplparser::IcaoParser>();
    mJsonParser = std::make_unique<zuz::fplparser::JsonParser>();
}

// The services receive plain pointers and own nothing of each other. A new link added here also
// sets a rule for destroyServices(): the user must be reset before what it points to.
void Services::wireServices() {
    mConfig = getAppConfigManager();

    mStapAcarsService->setNotificationManager(mNotificationManager.get());
    // Each adapter gets null for what it is not given: AMQP has no STAP ACARS service, ACARS no
    // configuration manager. The order of the values is that of the bound structure's fields.
    mAmqpAdapter->bind({mConfig, mEfbClient.get(), nullptr, mNotificationManager.get()});
    mAcarsAdapter->bind({nullptr, mEfbClient.get(), mStapAcarsService.get(), mNotificationManager.get()});

    // The client's adapter and mAdapterType must name the same transport. AMQP is the starting
    // choice, so setComAdapterType(kAmqp) right after construction finds nothing to change.
    mEfbClient->setComAdapter(&mAmqpAdapter->adapter());
    mAdapterType = kAmqp;
    mEfbClient->setWxDelegate(mWxDownloader.get());
    mEfbClient->setNotificationManager(mNotificationManager.get());
    mEfbClient->setAiracDelegate(mAiracDataManager.get());
    mEfbClient->setFplDelegate(mFplManager.get());
    mEfbClient->setPreflightBriefingDelegate(mPbManager.get());
    mEfbClient->setCustomizationDelegate(myCustomizationManager.get());
    mEfbClient->setFlightsDelegate(mDispatcherManager.get());
    mEfbClient->setFlightPlansDelegate(mDispatcherManager.get());
    mEfbClient->setAocSettingsDelegate(mDispatcherManager.get());

    mWxDownloader->setConfigManager(mConfig);
    mWxDownloader->setClient(mEfbClient.get());
    mWxDownloader->setDescriptorManager(mWxDescriptorManager.get());
    mWxDownloader->setCustomizationManager(myCustomizationManager.get());

    mWxDescriptorManager->setNotificationManager(mNotificationManager.get());
    mFlightPlanStorage->setNotificationManager(mNotificationManager.get());

    mFplManager->setEfbClient(mEfbClient.get());
    mFplManager->setNotificationManager(mNotificationManager.get());
    mFplManager->setCustomizationManager(myCustomizationManager.get());
    mFplManager->setFlightPlanStorage(mFlightPlanStorage.get());

    mPbManager->setEfbClient(mEfbClient.get());
    mPbManager->setNotificationManager(mNotificationManager.get());
    mPbManager->setCustomizationManager(myCustomizationManager.get());

    mDispatcherManager->setEfbClient(mEfbClient.get());
    mDispatcherManager->setFlightPlanStorage(mFlightPlanStorage.get());
    mDispatcherManager->setFplManager(mFplManager.get());
    mDispatcherManager->setNotificationManager(mNotificationManager.get());
    mDispatcherManager->setCustomizationManager(myCustomizationManager.get());
    mDispatcherManager->setSqlServer(mFlightNumberSqlServer.get());

    mAiracDataManager->setCustomizationManager(myCustomizationManager.get());
    mAiracDataManager->setEfbClient(mEfbClient.get());
    mAiracDataManager->setNotificationManager(mNotificationManager.get());
    mAiracDataManager->setMasterDb(mNavSqlServer.get());

    mIcaoParser->setAiracDataManager(mAiracDataManager.get());
    // The manager keeps working with parsers owned here, which is why destroyServices() resets it
    // before the three parsers.
    mFplManager->registerParser(mA633Parser.get());
    mFplManager->registerParser(mIcaoParser.get());
    mFplManager->registerParser(mJsonParser.get());

    mWxDataManager->setConfigManager(mConfig);
    mWxDataManager->setDescriptorManager(mWxDescriptorManager.get());

    myCustomizationManager->setNotificationManager(mNotificationManager.get());
    myCustomizationManager->setEfbClient(mEfbClient.get());

    mDataPool->setEventService(mEventService.get());
    mLocatorGps->setDataPool(mDataPool.get());
}

// ---------------------------------------------------------------- activation

bool Services::Init(const ServicesSettings& settings) {
    // Stored before anything else, since setComAdapterType() also reads groundServicesEnabled from
    // here later on.
    mSettings = settings;
    // Set before the first activation, so that a start that throws half-way is still shut down by
    // the destructor; mActive then tells how far it came.
    mInitCalled = true;

    activating("WxDescriptorManager");
    mWxDescriptorManager->startPurgeThread();
    activating("WxDownloader");
    mWxDownloader->readSettings();
    activating("EventService");
    mEventService->activate(nullptr);

    // Without ground services neither the client nor the AMQP adapter is activated, and
    // setComAdapterType() leaves the transport alone too.
    if (mSettings.groundServicesEnabled) {
        activating("EfbClient");
        mEfbClient->activate(zuz::ServiceProperties{{"client_version", std::string(kClientVersion)}});
        activating("AmqpComAdapter");
        activateAmqpAdapter(loadServiceProperties(kAmqpFile));
        if (mStapAcarsService) {
            activating("STAPACARSService");
            const zuz::ServiceProperties stapProperties = loadServiceProperties(kStapAcarsFile);
            applyServiceProperties(kStapAcarsFile, [&] { mStapAcarsService->activate(stapProperties); });
        }
    }

    // A mark and a log line only; no activation call belongs to this step.
    activating("NotificationManager");
    activating("CustomizationManager");
    iniCustomizationManager();

    activating("WxDataManager");
    // Without them the data manager never makes a text or convective product.
    installTextProductMakers(*mWxDataManager);
    // The makers have to be installed before activate() below, so that the data manager has them
    // from its start.
    installConvectiveProductMakers(*mWxDataManager);
    mWxDataManager->activate();

    activating("NavSqlServer");
    mNavSqlServer->activate(loadServiceProperties(kNavSqlFile));
    activating("AiracDataManager");
    mAiracDataManager->activate(zuz::ServiceProperties{{"clientPath", mSettings.clientFolder}});
    activating("FlightPlanStorage");
    mFlightPlanStorage->activate(nullptr);
    activating("FplManager");
    const zuz::ServiceProperties fplProperties = loadServiceProperties(kFplFile);
    applyServiceProperties(kFplFile, [&] { mFplManager->activate(&fplProperties); });
    activating("PreflightBriefingManager");
    zuz::ServiceProperties briefingProperties = loadServiceProperties(kBriefingFile);
    // The folder from the settings takes the place of any "Path" in the property file.
    briefingProperties["Path"] = mSettings.preflightBriefingFolder;
    applyServiceProperties(kBriefingFile, [&] { mPbManager->activate(&briefingProperties); });
    activating("FlightNumberSqlServer");
    // The program's own cache of flight numbers: a file that does not read is made anew, not kept broken.
    mFlightNumberSqlServer->setAsideWhenUnreadable(true);
    mFlightNumberSqlServer->activate(loadServiceProperties(kFlightNumberSqlFile));
    activating("DispatcherManager");
    const zuz::ServiceProperties dispatcherProperties = loadServiceProperties(kDispatcherFile);
    mDispatcherManager->activate(&dispatcherProperties);
    activating("LocatorGpsBuiltIn");
    mLocatorGps->activate(loadServiceProperties(kLocatorGpsFile));
    activating("DataPool");
    mDataPool->activate(nullptr);
    // True is the only result: a step that fails ends Init() with an exception.
    return true;
}

// Activates the adapter and then publishes two texts about it. The texts are built in local
// variables and stored only after activation succeeded, so an exception leaves the former ones in
// place, and the text lock is not held while the adapter is being activated.
void Services::activateAmqpAdapter(const zuz::ServiceProperties& properties) {
    std::string description;
    std::string address;
    applyServiceProperties(kAmqpFile, [&] {
        mAmqpAdapter->activate(properties);
        description = amqpDescription(properties);
        address = zuz::getProperty<std::string>(properties, "hostname", "");
        if (address.empty()) {
            address = zuz::getProperty<std::string>(properties, "srvRecordsName", "");
        } else {
            // A host name is joined with its port: "broker" and 5671 give "broker:5671". Without a
            // host name the SRV records name stands alone, with no port.
            address += ":" + std::to_string(zuz::getProperty<int>(properties, "port", 0));
        }
    });
    const std::lock_guard lock(mTextMutex);
    mAmqpDescription = std::move(description);
    mBrokerAddress = std::move(address);
}

// Returns a copy made under the lock, as a switch of transport may be replacing the text at the
// same time.
std::string Services::getBrokerAddress() const {
    const std::lock_guard lock(mTextMutex);
    return mBrokerAddress;
}

// Works out the activation from the property file and the key, then activates the manager with the
// resulting properties. The edition found on the way also sets mDispatcherEdition and the line
// shown by getStatusText().
void Services::iniCustomizationManager() {
    if (!myCustomizationManager) {
        throw std::runtime_error("Services::iniCustomizationManager(...): myCustomizationManager is NULL");
    }
    const std::string userData =
        PlatformHelpers::getInstance().folderPath(IPlatformHelpers::FOLDER_USER_DATA, std::string());
    const CustomizationKeySource keys(userData, PlatformHelpers::processEnvironment);
    zuz::ServiceProperties fileProperties = loadServiceProperties(kCustomizationFile);
    CustomizationActivation activation;
    // The properties are moved into customizationActivation(), so this step can run once only; a
    // second run would find them emptied.
    applyServiceProperties(kCustomizationFile,
                           [&] { activation = customizationActivation(std::move(fileProperties), keys.key()); });
    mDispatcherEdition = activation.dispatcherEdition;
    myCustomizationManager->activate(activation.properties);
    const std::lock_guard lock(mTextMutex);
    mDefaultCustomizationText = "Default Cust: " + activation.edition + "\n";
}

// Both parts end with a line break, so they can simply be joined. The AMQP part is not set by
// Init() when ground services are switched off.
std::string Services::getStatusText() const {
    const std::lock_guard lock(mTextMutex);
    return mAmqpDescription + mDefaultCustomizationText;
}

// ---------------------------------------------------------------- deactivation

void Services::shutdown() {
    // The timer reaches the AMQP adapter from its own thread; it must be gone before the adapter is.
    mReceiverTimeout.cancel();
    // The link is stopped first and the client's thread second, before the managers that the
    // client has as delegates are deactivated. An exception from a step leaves the remaining ones
    // undone and mShutDown false.
    deactivate("AmqpComAdapter", [this] { mAmqpAdapter->deactivate(); });
    deactivate("EfbClient", [this] { mEfbClient->DestroyThread(); });
    deactivate("WxDownloader", [this] { mWxDownloader->stop(); });
    deactivate("WxDescriptorManager", [this] { mWxDescriptorManager->joinPurgeThread(); });
    deactivate("CustomizationManager", [this] { myCustomizationManager->deactivate(); });
    deactivate("WxDataManager", [this] { mWxDataManager->deactivate(); });
    deactivate("AiracDataManager", [this] { mAiracDataManager->deactivate(); });
    deactivate("FlightPlanStorage", [this] { mFlightPlanStorage->deactivate(); });
    deactivate("FplManager", [this] { mFplManager->deactivate(); });
    deactivate("PreflightBriefingManager", [this] { mPbManager->deactivate(); });
    deactivate("DispatcherManager", [this] { mDispatcherManager->deactivate(); });
    deactivate("LocatorGpsBuiltIn", [this] { mLocatorGps->deactivate(); });
    deactivate("DataPool", [this] { mDataPool->deactivate(); });
    deactivate("EventService", [this] { mEventService->deactivate(); });
    // Stopped whether or not it was ever chosen.
    mActive.insert("AcarsComAdapter");
    deactivate("AcarsComAdapter", [this] { mAcarsAdapter->deactivate(); });
    // Also drops the marks of services that have no deactivation step above, such as the SQL
    // servers.
    mActive.clear();
    mShutDown = true;
}

// Called before the activation, not after it, so that a service whose own activation throws is
// marked too and gets its deactivation. The name must be spelled exactly as in shutdown(), or the
// service is passed over there.
void Services::activating(const std::string& service) {
    // One line per step, so that the order can be read from the log.
    ZUZ_LOG(zuz::LOG_DEBG, CORE, "Activating " << service);
    mActive.insert(service);
}

// Runs the step only for a marked service. If Init() threw in "FplManager", that one and those
// before it are deactivated, while "DispatcherManager" and "DataPool" are skipped.
void Services::deactivate(const std::string& service, const std::function<void()>& deactivation) {
    // A start that failed half-way leaves services that were never activated; some refuse a
    // deactivation then.
    if (mActive.erase(service) == 0) {
        return;
    }
    ZUZ_LOG(zuz::LOG_DEBG, CORE, "Deactivating " << service);
    deactivation();
}

// Runs after shutdown(), but also when Init() was never called or shutdown() failed. The client's
// thread is therefore ended here once more, whatever happened before.
void Services::destroyServices() {
    // Every thread has stopped; no adapter may be reached by the client any more.
    mEfbClient->DestroyThread();
    // Users go before what they use, so that no destructor reaches a deleted service:
    // the position publisher before the pool, the flight-plan services before the parsers
    // and stores, the AIRAC data manager before its database, the weather data manager's
    // products before the descriptor manager they observe, the notification manager last.
    mLocatorGps.reset();
    mDataPool.reset();
    mEventService.reset();
    mDispatcherManager.reset();
    mPbManager.reset();
    mFplManager.reset();
    mJsonParser.reset();
    mIcaoParser.reset();
    mA633Parser.reset();
    mFlightPlanStorage.reset();
    mAiracDataManager.reset();
    mFlightNumberSqlServer.reset();
    mNavSqlServer.reset();
    mWxDownloader.reset();
    mWxDataManager.reset();
    mWxDescriptorManager.reset();
    myCustomizationManager.reset();
    // Both adapters were bound to the client and the notification manager, and the ACARS one to
    // the STAP ACARS service, so these three go after them.
    mAcarsAdapter.reset();
    mAmqpAdapter.reset();
    mEfbClient.reset();
    mStapAcarsService.reset();
    mNotificationManager.reset();
}

// ---------------------------------------------------------------- communication adapter

void Services::ConnectComAdapter() {
    // Connects the transport named by mAdapterType. mConnected is set only after Connect() has
    // returned, so an exception does not report a link that was never made; an unknown type is
    // logged and changes nothing.
    switch (mAdapterType.load()) {
        case kAirbusClass2:
            throw std::runtime_error(kAirbusClass2Refused);
        case kAmqp:
            // A timer still running from an earlier disconnection would cut the new connection.
            reclaimAmqpAdapter(false);
            mAmqpAdapter->adapter().Connect();
            mConnected = true;
            break;
        case kAcars:
            mAcarsAdapter->adapter().Connect();
            mConnected = true;
            if (myCustomizationManager) {
                // On ACARS the customization is requested with each connection made here; the AMQP
                // branch makes no such request.
                myCustomizationManager->Request();
            } else {
                ZUZ_LOG(zuz::LOG_ERROR, zuz::MODULE_MAIN, "Services::ConnectComAdapter(...): CustomizationManager is NULL");
            }
            break;
        default:
            ZUZ_LOG(zuz::LOG_ERROR, zuz::MODULE_MAIN, "Unknown com adapter. Unable to connect.");
            break;
    }
}

// Ends the link in a way that depends on the transport. mConnected turns false at once in every
// case, even though an AMQP link stays up until the timer runs out. A second call returns early
// and so does not start the timer again.
void Services::DisconnectComAdapter() {
    if (!mConnected) {
        return;
    }
    switch (mAdapterType.load()) {
        case kAmqp:
            // Only starts the delay: giveUpAmqpAdapter() disconnects when it has run out. A
            // connection asked for before that keeps the link and cancels the timer.
            mReceiverTimeout.start();
            break;
        case kAcars:
            mAcarsAdapter->adapter().Disconnect();
            mAcarsAdapter->deactivate();
            break;
        case kAirbusClass2:
            ZUZ_LOG(zuz::LOG_DEBG, zuz::MODULE_MAIN, "Keeping Class2 LoadBox working");
            break;
        default:
            ZUZ_LOG(zuz::LOG_ERROR, zuz::MODULE_MAIN, "Unknown com adapter. Unable to disconnect.");
            break;
    }
    mConnected = false;
}

// Without a customization manager the answer is no.
bool Services::acarsAllowed() const {
    return myCustomizationManager && myCustomizationManager->QueryBool(zuz::featureKeyAcarsEnabled());
}

// Switches the transport and keeps the link connected if it was. From a connected AMQP to ACARS:
// the new file is read, the AMQP timer starts, the ACARS adapter is activated and given to the
// client, then connected; AMQP goes down later, when its timer runs out. Returns true also when
// there was nothing to change, false when ACARS is not allowed or the type is unknown, and throws
// when the new properties cannot be used.
bool Services::setComAdapterType(int type) {
    if (type == kAirbusClass2) {
        throw std::runtime_error(kAirbusClass2Refused);
    }
    const int previous = mAdapterType.load();
    if (!mSettings.groundServicesEnabled || type == previous) {
        return true;
    }
    // A property file of the new transport that does not read must leave the link in use as it
    // is, so it is read before anything is disconnected.
    zuz::ServiceProperties properties;
    if (mInitialised && type == kAmqp) {
        properties = loadServiceProperties(kAmqpFile);
    } else if (mInitialised && type == kAcars && acarsAllowed()) {
        properties = loadServiceProperties(kAcarsFile);
    }
    // Remembered because DisconnectComAdapter() clears mConnected, and the code below has to know
    // whether to connect again.
    const bool wasConnected = mConnected.load();
    if (wasConnected) {
        DisconnectComAdapter();
        mEfbClient->CancelWxDownload();
    }
    // Changed only after the disconnection, which must still act on the previous transport.
    mAdapterType = type;
    if (!mInitialised) {
        return false;
    }
    bool result = false;
    if (type == kAmqp) {
        // Going to ACARS and back within the delay leaves the timer running; it would cut the
        // adapter that is being activated here. Its answer is not needed, since the adapter is
        // activated in either case.
        mReceiverTimeout.cancel();
        activating("AmqpComAdapter");
        try {
            activateAmqpAdapter(properties);
        } catch (const zuz::ConfigurationError&) {
            // Half-configured, it must not stay connected without a timer to end it. The client
            // still sends through the previous adapter; that one is brought back.
            giveUpAmqpAdapter();
            restoreComAdapter(previous, wasConnected);
            throw;
        }
        // Given to the client only after a successful activation, so the client never sends
        // through an adapter that failed to configure.
        mEfbClient->setComAdapter(&mAmqpAdapter->adapter());
        result = true;
    } else if (type == kAcars) {
        if (!acarsAllowed()) {
            // Refused: the client still sends through the previous adapter, so that one stays.
            mAdapterType = previous;
            // The disconnection above has started the AMQP timer. It is stopped here, or, if it
            // has already run out, the adapter is activated again.
            if (previous == kAmqp) {
                reclaimAmqpAdapter(false);
            }
            if (wasConnected) {
                ConnectComAdapter();
            }
            return false;
        }
        iniAcarsComAdapter(properties);
        mEfbClient->setComAdapter(&mAcarsAdapter->adapter());
        result = true;
    }
    mWxDownloader->setSingleMode(false);
    // A switch made while disconnected stays disconnected; the new transport is then used by the
    // next ConnectComAdapter().
    if (wasConnected) {
        ConnectComAdapter();
    }
    return result;
}

// Takes properties that are already loaded, so that a file that does not read fails in the caller
// before the adapter is touched.
void Services::iniAcarsComAdapter(const zuz::ServiceProperties& properties) {
    if (!mAcarsAdapter) {
        throw std::runtime_error("iniAcarsComAdapter(...): mAcarsAdapter is NULL");
    }
    activating("AcarsComAdapter");
    applyServiceProperties(kAcarsFile, [&] { mAcarsAdapter->activate(properties); });
}

// Goes back to the transport used before a failed switch. An ACARS adapter that was not connected
// was not stopped either, so setting the type is enough for it.
void Services::restoreComAdapter(int previous, bool wasConnected) {
    mAdapterType = previous;
    try {
        if (previous == kAmqp) {
            reclaimAmqpAdapter(false);
        } else if (previous == kAcars && wasConnected) {
            // Its disconnection stopped it as well.
            iniAcarsComAdapter(loadServiceProperties(kAcarsFile));
        }
        if (wasConnected) {
            ConnectComAdapter();
        }
    } catch (const zuz::BaseException& error) {
        // Logged and not thrown on: the caller is about to rethrow the error that made the switch
        // fail, and that is the one to be reported.
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "The previous communication adapter cannot be brought back: " << error.what());
    } catch (const std::exception& error) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "The previous communication adapter cannot be brought back: " << error.what());
    }
}

// Takes the AMQP adapter back from a pending disconnection. With a delay of 10 seconds, a call
// after 4 finds the link still up and only stops the timer; a call after 15 finds it given up and
// activates it again from the file. With reactivate set it is activated in both cases.
void Services::reclaimAmqpAdapter(bool reactivate) {
    const bool givenUp = mReceiverTimeout.cancel();
    if (reactivate || givenUp) {
        activating("AmqpComAdapter");
        activateAmqpAdapter(loadServiceProperties(kAmqpFile));
    }
}

// Runs on the timer's thread when the delay is over, and on the caller's when a switch to AMQP
// fails. The mark in mActive is kept, so shutdown() deactivates the adapter once more.
void Services::giveUpAmqpAdapter() {
    mAmqpAdapter->adapter().Disconnect();
    mAmqpAdapter->deactivate();
}

// The delay before a disconnected AMQP link is really ended, in seconds: 10 when there is no
// configuration manager, otherwise 10 is what getInt() starts from. The timer asks for it through
// the callback given in the constructor.
int Services::receiverTimeoutSeconds() const {
    int seconds = 10;
    if (mConfig != nullptr) {
        mConfig->getInt("TimeoutAfterConnectionSwitchSec", seconds, "Internet");
    }
    return seconds;
}

bool Services::findStartupValue(const std::string& key, std::string& value) {
    static std::mutex tableMutex;
    static const std::map<std::string, std::string> table;
    const std::lock_guard lock(tableMutex);
    const auto entry = table.find(key);
    if (entry == table.end()) {
        return false;
    }
    value = entry->second;
    return true;
}
