#pragma once

#include "PeltoCore/PeltoSer/include/Any.h"
#include "messaging/amqp/AmqpConnectionSettings.h"
#include "tests/messaging/amqp/support/BrokerTestKit.h"

#include <string>

namespace kivtest {

/// Message types of the tests; the routing keys are unique to one test.
struct TestRoutes {
    std::string weatherKey = uniqueName("weather");
    std::string plainKey = uniqueName("plain");
};

constexpr int WEATHER_REQUEST = 6;
constexpr int WEATHER_REPLY = 7;
constexpr int PLAIN_REQUEST = 8;

/// The message-type table of the tests: requests to "amq.direct".
zuz::ServiceProperties messageTypeProperties(const TestRoutes& routes);

/// Plain TCP to the broker as guest, with the message-type table.
zuz::ServiceProperties adapterProperties(const BrokerEndpoint& broker, const TestRoutes& routes);

/// Connector settings for the broker as guest over plain TCP.
zuz::com::AmqpConnectionSettings connectorSettings(const std::string& host, int port,
                                                   const std::string& password = "guest");

}  // namespace kivtest
