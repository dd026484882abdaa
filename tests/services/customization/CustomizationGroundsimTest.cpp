// The customization manager against the ground-service simulator: the document it
// hands out, the empty reply once the client holds that document, and the
// administrator's address header.
#include "framework/notifications/NotificationManager.h"
#include "services/customization/CustomizationHash.h"
#include "services/customization/CustomizationManager.h"
#include "services/customization/CustomizationProperties.h"
#include "tests/services/support/FakeEfbClient.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempPlatformFolders.h"
#include "tests/support/broker/EfbGroundRig.h"
#include "tools/groundsim/lib/CustomizationDocument.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(CustomizationGroundsimTest, SimulatorHashesDocumentsAsTheClientDoes) {
    const std::string cases[] = {
        groundsim::customizationDocument(),
        "",
        "{ }",
        "{\"name\":\"\xc3\xa4iti\xff\"}",  // bytes from 0x80 up count negative on both sides
        "\b\t\n\r {\"a\" : 1}\n",
    };
    for (const std::string& text : cases) {
        EXPECT_EQ(groundsim::customizationDocumentHash(text), zuz::customizationHash(text)) << text;
    }
}

TEST(CustomizationGroundsimTest, CurrentHashGetsAnEmptyReplyWithTheAdministratorsAddress) {
    kivtest::TempPlatformFolders folders;
    zuz::NotificationManager notifications;
    kivtest::NotificationRecorder recorded(notifications, {"CustomizationReceived", "CustomizationNotAvailable"});

    zuz::CustomizationManager manager;
    kivtest::EfbGroundRig<> road("kiv.groundsim.customization.current");
    road.client.setCustomizationDelegate(&manager);
    ASSERT_TRUE(road.connect(notifications));

    manager.setNotificationManager(&notifications);
    manager.setEfbClient(&road.client);
    manager.requester().mFirstReplyWait = 10s;
    manager.activate(zuz::customizationStartProperties({}));

    ASSERT_TRUE(recorded.waitFor("CustomizationReceived", 1, 10s));
    EXPECT_EQ(manager.lastReceivedData(), groundsim::customizationDocument());
    EXPECT_EQ(manager.QueryString("AdminEmailAddress"), groundsim::adminEmailAddress());
    manager.ApplyReceivedCustomization();
    EXPECT_EQ(manager.GetHash(), groundsim::customizationDocumentHash(groundsim::customizationDocument()));
    EXPECT_TRUE(manager.QueryBool("weather.observations.products.cb_nowcast.enabled"));

    // Asked again with the hash of what it holds, the client is told nothing changed.
    manager.Request();
    kivtest::eventually([&] { return road.ground->simulator().repliesSent() >= 2 && manager.lastReceivedData().empty(); });
    EXPECT_EQ(road.ground->simulator().repliesSent(), 2u);
    EXPECT_TRUE(manager.lastReceivedData().empty());
    EXPECT_EQ(recorded.count("CustomizationReceived"), 1u);
    EXPECT_EQ(recorded.count("CustomizationNotAvailable"), 0u);
    EXPECT_EQ(manager.GetHash(), groundsim::customizationDocumentHash(groundsim::customizationDocument()));

    // The order of the composition root: the services first.
    manager.deactivate();
    road.stop();
}

}  // namespace
