#pragma once

#include "tools/groundsim/lib/AmqpGroundService.h"

#include <chrono>
#include <string>

namespace zuz {
class INotificationManager;
namespace com {
class AmqpComAdapter;
class IComDelegate;
}  // namespace com
}  // namespace zuz

namespace groundsim {

/// The test broker that scripts/test starts (KIV_TEST_AMQP_HOST, KIV_TEST_AMQP_PORT),
/// with the given routing key; false with the reason when the variables are missing.
bool testBrokerFromEnvironment(BrokerSettings& out, const std::string& routingKey, std::string& whyNot);

/// Activates the client's end on the broker (short reconnect pause for tests) and
/// waits until it is connected; false when it does not connect within the limit.
bool connectClientAdapter(zuz::com::AmqpComAdapter& adapter, zuz::com::IComDelegate& delegate,
                          zuz::INotificationManager& notifications, const BrokerSettings& broker,
                          std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace groundsim
