#include "tools/groundsim/lib/AmqpGroundService.h"

#include "framework/notifications/NotificationManager.h"
#include "messaging/amqp/AmqpComAdapter.h"

#include <thread>

namespace groundsim {

namespace {

struct TypeName {
    int type;
    const char* text;
    bool response;
};

// Every kind the EFB client sends or receives, with the type texts on the wire.
const TypeName kTypes[] = {
    {3, "FlightPlanRequest", false},       {4, "FlightPlan", true},
    {6, "WeatherRequest", false},          {7, "WeatherData", true},
    {11, "AiracRequest", false},           {12, "AiracData", true},
    {14, "NotificationMessage", true},     {15, "FeaturesRequest", false},
    {16, "FeaturesData", true},            {17, "FlightTrackData", false},
    {18, "FlightTrackAck", true},          {19, "PreflightBriefingRequest", false},
    {20, "PreflightBriefing", true},       {23, "AocProfileRequest", false},
    {24, "AocSettingsData", true},         {25, "AocProfiles", false},
    {26, "AocSettingsPushAck", true},      {27, "AocStatusMsg", false},
    {28, "AocAssignProfile", false},       {30, "FlightsRequest", false},
    {31, "FlightsData", true},             {32, "FlightPlansRequest", false},
    {33, "FlightPlansData", true},         {36, "AocEfbStateNotification", false},
};

zuz::ServiceProperties connection(const BrokerSettings& broker) {
    zuz::ServiceProperties props = messageTypeTable(broker);
    props["username"] = broker.user;
    props["password"] = broker.password;
    props["hostname"] = broker.host;
    props["port"] = broker.port;
    props["virtualhost"] = std::string("/");
    props["ssl"] = false;
    return props;
}

}  // namespace

zuz::ServiceProperties messageTypeTable(const BrokerSettings& broker) {
    zuz::AnyList rows;
    for (const TypeName& name : kTypes) {
        zuz::ServiceProperties row{{"type", name.type}, {"text", std::string(name.text)}, {"isResponse", name.response}};
        if (!name.response) {
            row["exchange"] = broker.exchange;
            row["routingKey"] = broker.routingKey;
        }
        rows.emplace_back(row);
    }
    return {{"AmqpMessageTypes", rows}};
}

zuz::ServiceProperties clientAdapterProperties(const BrokerSettings& broker) { return connection(broker); }

AmqpGroundService::AmqpGroundService(const BrokerSettings& broker, Faults faults, std::size_t tileBytes)
    : mBroker(broker),
      mNotifications(std::make_unique<zuz::NotificationManager>()),
      mSimulator(std::make_unique<GroundSimulator>(std::move(faults), tileBytes)) {}

AmqpGroundService::~AmqpGroundService() { stop(); }

bool AmqpGroundService::start(std::chrono::milliseconds wait) {
    if (mAdapter) {
        return mAdapter->isConnected();
    }
    mAdapter = std::make_unique<zuz::com::AmqpComAdapter>();
    mAdapter->mReconnectWaitSeconds = 0.2;
    mAdapter->setNotificationManager(mNotifications.get());
    mAdapter->setDelegate(mSimulator.get());
    mSimulator->setComAdapter(mAdapter.get());
    mSimulator->start();

    zuz::ServiceProperties props = connection(mBroker);
    props["adapterId"] = std::string("GroundSimulator");
    props["queue"] = "groundsim." + mBroker.routingKey;
    props["BindingList"] = zuz::AnyList{
        zuz::ServiceProperties{{"Exchange", mBroker.exchange}, {"RoutingKey", mBroker.routingKey}}};
    mAdapter->activate(&props);

    const auto end = std::chrono::steady_clock::now() + wait;
    while (!mAdapter->isConnected()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void AmqpGroundService::stop() {
    // The simulator's worker publishes through the adapter: end it first.
    mSimulator->stop();
    if (mAdapter) {
        mAdapter->deactivate();
        mAdapter.reset();
    }
    mSimulator->setComAdapter(nullptr);
}

}  // namespace groundsim
