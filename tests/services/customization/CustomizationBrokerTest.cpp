// Customization manager -> EfbClient -> AmqpComAdapter -> broker -> groundsim
// -> broker -> EfbClient -> ProcessFeaturesData.
#include "framework/notifications/NotificationManager.h"
#include "services/customization/CustomizationHash.h"
#include "services/customization/CustomizationManager.h"
#include "services/customization/CustomizationProperties.h"
#include "tests/services/support/FakeEfbClient.h"
#include "tests/support/TempPlatformFolders.h"
#include "tests/support/broker/EfbGroundRig.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace std::chrono_literals;

// The road joins a real client and the simulator through the broker, so this one test covers the
// whole way of a request and its reply.
TEST(CustomizationBrokerTest, FeaturesRequestIsAnsweredThroughTheBroker) {
    kivtest::TempPlatformFolders folders;
    zuz::NotificationManager notifications;
    kivtest::NotificationRecorder recorded(notifications, {"CustomizationReceived", "CustomizationNotAvailable"});
    zuz::CustomizationManager manager;
    kivtest::EfbGroundRig<> road("kiv.groundsim.customization");
    road.client.setCustomizationDelegate(&manager);
    ASSERT_TRUE(road.connect(notifications));

    manager.setNotificationManager(&notifications);
    manager.setEfbClient(&road.client);
    // Set before activate, because activation alone leads to the request here; nothing else in the
    // test asks for the document.
    manager.requester().mFirstReplyWait = 10s;
    manager.activate(zuz::customizationStartProperties({}));

    EXPECT_TRUE(recorded.waitFor("CustomizationReceived", 1, 10s));
    // The reply settles the owed request and is already in the stored file at this point, although
    // nothing has been applied yet.
    EXPECT_FALSE(manager.isRequestNeeded());
    EXPECT_TRUE(std::filesystem::exists(folders.folder(2) + "default.cust"));
    const std::string received = manager.lastReceivedData();
    EXPECT_FALSE(received.empty());
    // Applying brings the received document into force; only then is the manager's hash expected
    // to be that of the received text.
    manager.ApplyReceivedCustomization();
    EXPECT_EQ(manager.GetHash(), zuz::customizationHash(received));
    EXPECT_EQ(recorded.count("CustomizationNotAvailable"), 0u);

    // The order of the composition root: the services first.
    manager.deactivate();
    road.stop();
}

}  // namespace
