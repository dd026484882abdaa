#pragma once

#include "PeltoCore/PeltoSer/include/Any.h"
#include "tools/groundsim/lib/GroundSimulator.h"

#include <memory>
#include <string>

namespace zuz {
class NotificationManager;
}
namespace zuz::com {
class AmqpComAdapter;
}

namespace groundsim {

/// Where and as whom both ends meet on a broker.
struct BrokerSettings {
    std::string host = "127.0.0.1";
    int port = 5672;
    std::string user = "guest";
    std::string password = "guest";
    /// Requests of every kind are published to this exchange with this key;
    /// the simulator's queue is bound to it.
    std::string exchange = "amq.direct";
    std::string routingKey = "kiv.groundsim";
};

/// The message-type table both ends use: the rows of the adapter property file
/// Kiv ships, with every request row sent to the simulator's exchange and key.
zuz::ServiceProperties messageTypeTable(const BrokerSettings& broker);

/// The adapter properties of the client's end (plain TCP, generated queue name).
zuz::ServiceProperties clientAdapterProperties(const BrokerSettings& broker);

/// The simulator on a broker: an AMQP adapter of our own consuming the queue
/// bound to the request key, answering through the same adapter.
class AmqpGroundService {
public:
    AmqpGroundService(const BrokerSettings& broker, Faults faults = Faults(), std::size_t tileBytes = 1024);
    ~AmqpGroundService();
    AmqpGroundService(const AmqpGroundService&) = delete;
    AmqpGroundService& operator=(const AmqpGroundService&) = delete;

    /// Connects and starts answering; false when the broker did not accept
    /// the connection within the wait.
    bool start(std::chrono::milliseconds wait = std::chrono::seconds(5));
    void stop();

    GroundSimulator& simulator() { return *mSimulator; }

private:
    BrokerSettings mBroker;
    std::unique_ptr<zuz::NotificationManager> mNotifications;
    std::unique_ptr<GroundSimulator> mSimulator;
    std::unique_ptr<zuz::com::AmqpComAdapter> mAdapter;
};

}  // namespace groundsim
