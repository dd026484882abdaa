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
#include "tools/groundsim/lib/TestBroker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(CustomizationBrokerTest, FeaturesRequestIsAnsweredThroughTheBroker) {
    groundsim::BrokerSettings broker;
    std::string whyNot;
    ASSERT_TRUE(groundsim::testBrokerFromEnvironment(broker, "kiv.groundsim.customization." + std::to_string(::getpid()), whyNot)) << whyNot;

    kivtest::TempPlatformFolders folders;
    zuz::NotificationManager notifications;
    kivtest::NotificationRecorder recorded(notifications, {"CustomizationReceived", "CustomizationNotAvailable"});

    groundsim::AmqpGroundService ground(broker);
    ASSERT_TRUE(ground.start(10s));
    zuz::com::EfbClient client;
    zuz::com::AmqpComAdapter adapter;
    zuz::CustomizationManager manager;

    ASSERT_TRUE(groundsim::connectClientAdapter(adapter, client, notifications, broker));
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
