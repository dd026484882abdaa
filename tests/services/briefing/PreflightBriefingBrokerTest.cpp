// PreflightBriefingManager -> EfbClient -> AmqpComAdapter -> broker -> groundsim
// -> broker -> EfbClient -> ProcessPreflightBriefing.
#include "framework/notifications/NotificationManager.h"
#include "messaging/amqp/AmqpComAdapter.h"
#include "messaging/efb/EfbClient.h"
#include "services/briefing/PreflightBriefingManager.h"
#include "tests/services/support/FakeEfbClient.h"
#include "tests/support/FakeTime.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempPlatformFolders.h"
#include "tools/groundsim/lib/AmqpGroundService.h"
#include "tools/groundsim/lib/TestBroker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(PreflightBriefingBrokerTest, BriefingsOfTwoFlightsArriveWithTheirTimes) {
    groundsim::BrokerSettings broker;
    std::string whyNot;
    ASSERT_TRUE(groundsim::testBrokerFromEnvironment(broker, "kiv.groundsim.briefing." + std::to_string(::getpid()), whyNot)) << whyNot;

    kivtest::FakeTime clock(1796904000 - 6 * 3600 - 45 * 60);  // 2026-12-10 05:15:00 UTC
    kivtest::TempPlatformFolders folders;
    zuz::NotificationManager notifications;
    kivtest::NotificationRecorder recorded(notifications, {"PreflightBriefing received"});
    groundsim::AmqpGroundService ground(broker);
    ASSERT_TRUE(ground.start(10s));
    zuz::com::EfbClient client;
    zuz::com::AmqpComAdapter adapter;
    preflight::PreflightBriefingManager manager;

    ASSERT_TRUE(groundsim::connectClientAdapter(adapter, client, notifications, broker));
    client.setComAdapter(&adapter);
    client.setNotificationManager(&notifications);
    client.setPreflightBriefingDelegate(&manager);
    client.activate(zuz::ServiceProperties{{"client_version", std::string("Kiv_V2.0.0.3")}});

    manager.setNotificationManager(&notifications);
    manager.setEfbClient(&client);
    const zuz::ServiceProperties props = {{"Path", std::string("ZavaClient/PreflightBriefing/")},
                                          {"SaveHistory", true}};
    manager.activate(&props);
    const std::string folder = folders.folder(2) + "ZavaClient/PreflightBriefing/";

    const zuz::com::UniqueFlight first("AY123", "2026-12-10", "0700", "EFHK");
    manager.requestPreflightBriefing(first);
    ASSERT_TRUE(recorded.waitFor("PreflightBriefing received", 1, 10s));
    EXPECT_EQ(recorded.posted().back().content, folder + "AY123_EFHK_2026-12-10.pdf");

    clock.advance(30 * 60);
    const zuz::com::UniqueFlight second("AY456", "2026-12-11", "0915", "ESSA");
    manager.requestPreflightBriefing(second);
    ASSERT_TRUE(recorded.waitFor("PreflightBriefing received", 2, 10s));
    EXPECT_EQ(recorded.posted().back().content, folder + "AY456_ESSA_2026-12-11.pdf");

    const auto foundFirst = manager.findLatestBriefing(first);
    EXPECT_EQ(foundFirst.path, folder + "AY123_EFHK_2026-12-10.pdf");
    EXPECT_EQ(foundFirst.issueTime, "2026-12-10 05:15:00");
    EXPECT_EQ(foundFirst.preflightTime, "05:15:00");
    const auto foundSecond = manager.findLatestBriefing(second);
    EXPECT_EQ(kivtest::readFile(foundSecond.path).rfind("%PDF-", 0), 0u);
    EXPECT_NE(kivtest::readFile(foundSecond.path).find("AY456"), std::string::npos);
    EXPECT_EQ(foundSecond.issueTime, "2026-12-10 05:45:00");
    EXPECT_EQ(foundSecond.preflightTime, "05:45:00");
    for (const auto& posted : recorded.posted()) {
        EXPECT_NE(posted.content, "INVALID");
        EXPECT_NE(posted.content, "EMPTY");
    }

    // The order of the composition root: the services, the transport, then the client.
    manager.deactivate();
    adapter.deactivate();
    ground.stop();
    client.DestroyThread();
}

}  // namespace
