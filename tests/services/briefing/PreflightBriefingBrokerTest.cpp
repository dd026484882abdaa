// PreflightBriefingManager -> EfbClient -> AmqpComAdapter -> broker -> groundsim
// -> broker -> EfbClient -> ProcessPreflightBriefing.
#include "framework/notifications/NotificationManager.h"
#include "services/briefing/PreflightBriefingManager.h"
#include "tests/services/support/FakeEfbClient.h"
#include "tests/support/FakeTime.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempPlatformFolders.h"
#include "tests/support/broker/EfbGroundRig.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace std::chrono_literals;

// Sends two requests over a real broker connection and checks that each reply is stored under its
// own flight and carries the time at which it was issued.
TEST(PreflightBriefingBrokerTest, BriefingsOfTwoFlightsArriveWithTheirTimes) {
    // The large number is noon; taking off 6 hours and 45 minutes gives 05:15. The clock stands
    // until it is advanced, so the times in the replies can be compared exactly.
    kivtest::FakeTime clock(1796904000 - 6 * 3600 - 45 * 60);  // 2026-12-10 05:15:00 UTC
    kivtest::TempPlatformFolders folders;
    zuz::NotificationManager notifications;
    kivtest::NotificationRecorder recorded(notifications, {"PreflightBriefing received"});
    preflight::PreflightBriefingManager manager;
    kivtest::EfbGroundRig<> road("kiv.groundsim.briefing");
    // The delegate is set before connecting, so that a reply cannot arrive without a receiver.
    road.client.setPreflightBriefingDelegate(&manager);
    ASSERT_TRUE(road.connect(notifications));

    manager.setNotificationManager(&notifications);
    manager.setEfbClient(&road.client);
    const zuz::ServiceProperties props = {{"Path", std::string("ZavaClient/PreflightBriefing/")},
                                          {"SaveHistory", true}};
    manager.activate(&props);
    const std::string folder = folders.folder(2) + "ZavaClient/PreflightBriefing/";

    const zuz::com::UniqueFlight first("AY123", "2026-12-10", "0700", "EFHK");
    manager.requestPreflightBriefing(first);
    // The reply comes back on another thread, so the test waits for the announcement before it
    // reads any file.
    ASSERT_TRUE(recorded.waitFor("PreflightBriefing received", 1, 10s));
    EXPECT_EQ(recorded.posted().back().content, folder + "AY123_EFHK_2026-12-10.pdf");

    // Thirty minutes later, 05:15 becomes 05:45, which tells the second briefing's times from the
    // first's.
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
    // rfind with position 0 matches only at the start, so 0 means that the file begins with the
    // PDF mark.
    EXPECT_EQ(kivtest::readFile(foundSecond.path).rfind("%PDF-", 0), 0u);
    EXPECT_NE(kivtest::readFile(foundSecond.path).find("AY456"), std::string::npos);
    EXPECT_EQ(foundSecond.issueTime, "2026-12-10 05:45:00");
    EXPECT_EQ(foundSecond.preflightTime, "05:45:00");
    // The two words stand for a bad and an empty package; neither may have been posted along the
    // way.
    for (const auto& posted : recorded.posted()) {
        EXPECT_NE(posted.content, "INVALID");
        EXPECT_NE(posted.content, "EMPTY");
    }

    // The order of the composition root: the services first.
    manager.deactivate();
    road.stop();
}

}  // namespace
