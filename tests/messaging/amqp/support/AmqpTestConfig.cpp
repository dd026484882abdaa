/*
 * Builds the settings with which the tests reach the broker: a property map for the adapter and a
 * settings struct for the connector. The adapter's map starts as the message-type table and gains
 * the connection values, so one activation brings both.
 */
#include "tests/messaging/amqp/support/AmqpTestConfig.h"

namespace kivtest {

zuz::ServiceProperties messageTypeProperties(const TestRoutes& routes) {
    zuz::ServiceProperties weather{{"type", WEATHER_REQUEST},
                                   {"text", "WeatherRequest"},
                                   {"exchange", "amq.direct"},
                                   {"routingKey", routes.weatherKey},
                                   {"preferredResponseEncoding", "application/x-zlib"}};
    // The response type names no exchange or routing key, unlike the two requests.
    zuz::ServiceProperties reply{{"type", WEATHER_REPLY}, {"text", "WeatherReply"}, {"isResponse", true}};
    // The exchange is shared by all clients of the broker, so the key from the routes is what
    // keeps one test's requests out of another's queues.
    zuz::ServiceProperties plain{
        {"type", PLAIN_REQUEST}, {"text", "PlainRequest"}, {"exchange", "amq.direct"}, {"routingKey", routes.plainKey}};
    return {{"AmqpMessageTypes", zuz::AnyList{weather, reply, plain}}};
}

zuz::ServiceProperties adapterProperties(const BrokerEndpoint& broker, const TestRoutes& routes) {
    zuz::ServiceProperties props = messageTypeProperties(routes);
    props["username"] = "guest";
    props["password"] = "guest";
    props["hostname"] = broker.host;
    props["port"] = broker.port;
    props["virtualhost"] = "/";
    props["ssl"] = false;
    return props;
}

// The user is fixed and the password is the caller's, so a login can also be tried with another
// password.
zuz::com::AmqpConnectionSettings connectorSettings(const std::string& host, int port, const std::string& password) {
    zuz::com::AmqpConnectionSettings settings;
    settings.mHostName = host;
    settings.mPort = port;
    settings.mUserName = "guest";
    settings.mPassword = password;
    settings.mVirtualHost = "/";
    return settings;
}

}  // namespace kivtest
