/*
 * Takes a test broker's address from the environment and connects a client adapter to it, waiting
 * until the connection stands or a time limit passes.
 */
#include "tools/groundsim/lib/TestBroker.h"

#include "messaging/amqp/AmqpComAdapter.h"

#include <cstdlib>
#include <thread>

namespace groundsim {

bool testBrokerFromEnvironment(BrokerSettings& out, const std::string& routingKey, std::string& whyNot) {
    const char* host = std::getenv("KIV_TEST_AMQP_HOST");
    const char* port = std::getenv("KIV_TEST_AMQP_PORT");
    // Both variables are needed; if either is missing, out stays untouched and whyNot tells what
    // to set.
    if (host == nullptr || port == nullptr) {
        whyNot = "KIV_TEST_AMQP_HOST and KIV_TEST_AMQP_PORT name the test broker (scripts/test starts one)";
        return false;
    }
    out.host = host;
    out.port = std::atoi(port);
    out.routingKey = routingKey;
    return true;
}

bool connectClientAdapter(zuz::com::AmqpComAdapter& adapter, zuz::com::IComDelegate& delegate,
                          zuz::INotificationManager& notifications, const BrokerSettings& broker,
                          std::chrono::milliseconds limit) {
    // Set before activate(), like the delegate and the notification manager, so that they are in
    // place when connecting starts.
    adapter.mReconnectWaitSeconds = 0.2;
    adapter.setNotificationManager(&notifications);
    adapter.setDelegate(&delegate);
    const zuz::ServiceProperties props = clientAdapterProperties(broker);
    adapter.activate(&props);
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!adapter.isConnected()) {
        // Tested after isConnected(), so a zero limit still gets one check.
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace groundsim
