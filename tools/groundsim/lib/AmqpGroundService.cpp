/*
 * Puts a ground simulator on an AMQP broker and builds the adapter properties for both ends. The
 * message-type rows come from the shipped property file, are parsed once and are then adapted to
 * each broker's exchange and key. Starting links adapter and simulator in both directions before
 * the connection opens; stopping ends the simulator before the adapter goes away and then cuts the
 * link.
 */
#include "tools/groundsim/lib/AmqpGroundService.h"

#include "PeltoCore/PeltoSer/include/JsonProps.h"
#include "PeltoCore/PeltoSer/include/ServiceProperties.h"
#include "framework/notifications/NotificationManager.h"
#include "messaging/amqp/AmqpComAdapter.h"
#include "tools/groundsim/lib/ShippedAdapterFile.h"

#include <rapidjson/document.h>

#include <stdexcept>
#include <thread>

namespace groundsim {

namespace {

/// The rows of the adapter property file Kiv ships, which both ends use.
zuz::ServiceProperties shippedMessageTypes() {
    rapidjson::Document document;
    document.Parse(shippedAdapterFileText());
    if (document.HasParseError() || !document.IsObject()) {
        throw std::runtime_error("groundsim: the shipped adapter property file is no JSON object");
    }
    zuz::ServiceProperties shipped;
    zuz::jsonObjectToProperties(document, shipped);
    zuz::ServiceProperties table;
    // Only these two entries are taken over; other settings in the file do not reach the adapters.
    // A missing one throws, so a changed file shows up at once and not as unrouted messages.
    for (const char* key : {"AmqpMessageTypes", "DefaultAmqpMessageType"}) {
        const auto found = shipped.find(key);
        if (found == shipped.end()) {
            throw std::runtime_error(std::string("groundsim: the shipped adapter property file lacks ") + key);
        }
        table[key] = found->second;
    }
    return table;
}

// The login and address are set on top of the routing table, so one property set serves both the
// client and the simulator.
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
    // Parsed on the first call only, with initialisation that is thread-safe. If parsing throws,
    // the next call tries again. The static is const, so the rows are changed in a copy.
    static const zuz::ServiceProperties shipped = shippedMessageTypes();
    zuz::ServiceProperties table = shipped;
    // The casts must yield references: assigning to a row taken by value would leave the table
    // unchanged.
    for (zuz::Any& row : zuz::RefAnyCast<zuz::AnyList>(table["AmqpMessageTypes"])) {
        auto& type = zuz::RefAnyCast<zuz::ServiceProperties>(row);
        // Response rows keep their shipped routing. A row that does not say what it is counts as a
        // request and is redirected.
        if (!zuz::getProperty<bool>(type, "isResponse", false)) {
            type["exchange"] = broker.exchange;
            type["routingKey"] = broker.routingKey;
        }
    }
    return table;
}

zuz::ServiceProperties clientAdapterProperties(const BrokerSettings& broker) { return connection(broker); }

// The simulator exists from construction on, so simulator() can be used before start() and after
// stop(); only the adapter comes and goes.
AmqpGroundService::AmqpGroundService(const BrokerSettings& broker, Faults faults, std::size_t tileBytes)
    : mBroker(broker),
      mNotifications(std::make_unique<zuz::NotificationManager>()),
      mSimulator(std::make_unique<GroundSimulator>(std::move(faults), tileBytes)) {}

AmqpGroundService::~AmqpGroundService() { stop(); }

bool AmqpGroundService::start(std::chrono::milliseconds wait) {
    // With an adapter present this only reports the connection state, without waiting. That is
    // also how to ask again after a timed-out start.
    if (mAdapter) {
        return mAdapter->isConnected();
    }
    mAdapter = std::make_unique<zuz::com::AmqpComAdapter>();
    mAdapter->mReconnectWaitSeconds = 0.2;
    mAdapter->setNotificationManager(mNotifications.get());
    mAdapter->setDelegate(mSimulator.get());
    // Requests travel from adapter to simulator through the delegate, answers back through this
    // pointer. Neither setter is given ownership; the service keeps both objects.
    mSimulator->setComAdapter(mAdapter.get());
    // The simulator runs before the adapter is activated, since messages may already be waiting in
    // the queue when the connection opens.
    mSimulator->start();

    zuz::ServiceProperties props = connection(mBroker);
    props["adapterId"] = std::string("GroundSimulator");
    // With the default key the name is "groundsim.kiv.groundsim".
    props["queue"] = "groundsim." + mBroker.routingKey;
    props["BindingList"] = zuz::AnyList{
        zuz::ServiceProperties{{"Exchange", mBroker.exchange}, {"RoutingKey", mBroker.routingKey}}};
    mAdapter->activate(&props);

    const auto end = std::chrono::steady_clock::now() + wait;
    while (!mAdapter->isConnected()) {
        if (std::chrono::steady_clock::now() >= end) {
            // The adapter is left active here; stop() or the destructor removes it.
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
    // Runs even if no adapter was made, and keeps the simulator from holding a pointer to a
    // destroyed one.
    mSimulator->setComAdapter(nullptr);
}

}  // namespace groundsim
