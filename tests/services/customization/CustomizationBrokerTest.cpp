// Customization manager -> EfbClient -> AmqpComAdapter -> broker -> groundsim
// -> broker -> EfbClient -> ProcessFeaturesData.
#include "framework/notifications/NotificationManager.h"
#include "messaging/amqp/AmqpComAdapter.h"
#include "messaging/efb/EfbClient.h"
#include "services/customization/CustomizationHash.h"
#include "services/customization/CustomizationManager.h"
#include "services/customization/CustomizationProperties.h"
#include "tests/services/support/FakeEfbClient.h"
#include "tests/support/TempPlatformFolders.h"
#include "tools/groundsim/lib/AmqpGroundService.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(CustomizationBrokerTest, FeaturesRequestIsAnsweredThroughTheBroker) {
    const char* host = std::getenv("KIV_TEST_AMQP_HOST");
    const char* port = std::getenv("KIV_TEST_AMQP_PORT");
    ASSERT_TRUE(host != nullptr && port != nullptr)
        << "KIV_TEST_AMQP_HOST and KIV_TEST_AMQP_PORT name the test broker (scripts/test starts one)";
    groundsim::BrokerSettings broker;
    broker.host = host;
    broker.port = std::atoi(port);
    broker.routingKey = "kiv.groundsim.customization." + std::to_string(::getpid());

    kivtest::TempPlatformFolders folders;
    zuz::NotificationManager notifications;
    kivtest::NotificationRecorder recorded(notifications, {"CustomizationReceived", "CustomizationNotAvailable"});

    groundsim::AmqpGroundService ground(broker);
    ASSERT_TRUE(ground.start(10s));
    zuz::com::EfbClient client;
    zuz::com::AmqpComAdapter adapter;
    zuz::CustomizationManager manager;

    adapter.mReconnectWaitSeconds = 0.2;
    adapter.setNotificationManager(&notifications);
    adapter.setDelegate(&client);
    zuz::ServiceProperties adapterProps = groundsim::clientAdapterProperties(broker);
    adapter.activate(&adapterProps);
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!adapter.isConnected() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(adapter.isConnected());
    client.setComAdapter(&adapter);
    client.setNotificationManager(&notifications);
    client.setCustomizationDelegate(&manager);
    client.activate(zuz::ServiceProperties{{"client_version", std::string("Kiv_V2.0.0.3")}});

    manager.setNotificationManager(&notifications);
    manager.setEfbClient(&client);
    manager.requester().mFirstReplyWait = 10s;
    manager.activate(zuz::customizationStartProperties({}));

    EXPECT_TRUE(recorded.waitFor("CustomizationReceived", 1, 10s));
    EXPECT_FALSE(manager.isRequestNeeded());
    EXPECT_TRUE(std::filesystem::exists(folders.folder(2) + "default.cust"));
    const std::string received = manager.lastReceivedData();
    EXPECT_FALSE(received.empty());
    manager.ApplyReceivedCustomization();
    EXPECT_EQ(manager.GetHash(), zuz::customizationHash(received));
    EXPECT_EQ(recorded.count("CustomizationNotAvailable"), 0u);

    // The order of the composition root: the services, the transport, then the client.
    manager.deactivate();
    adapter.deactivate();
    ground.stop();
    client.DestroyThread();
}

}  // namespace
