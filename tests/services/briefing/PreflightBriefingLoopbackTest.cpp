// PreflightBriefingManager -> EfbClient -> in-process link -> groundsim
// -> EfbClient -> ProcessPreflightBriefing.
#include "framework/notifications/NotificationManager.h"
#include "messaging/efb/EfbClient.h"
#include "services/briefing/PreflightBriefingManager.h"
#include "tests/services/support/FakeEfbClient.h"
#include "tests/support/FakeTime.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempPlatformFolders.h"
#include "tools/groundsim/lib/GroundSimulator.h"
#include "tools/groundsim/lib/LoopbackLink.h"

#include <gtest/gtest.h>

namespace {

// Runs the same round trip without a broker: the link hands messages between the client and the
// simulator inside the process.
TEST(PreflightBriefingLoopbackTest, RequestedBriefingIsStoredAndFound) {
    // Noon less 6 hours and 45 minutes; the constant clock makes the issue time predictable.
    const kivtest::FakeTime clock(1796904000 - 6 * 3600 - 45 * 60);  // 2026-12-10 05:15:00 UTC
    kivtest::TempPlatformFolders folders;
    zuz::NotificationManager notifications;
    kivtest::NotificationRecorder recorded(notifications, {"PreflightBriefing received"});
    groundsim::GroundSimulator ground;
    groundsim::LoopbackLink link;
    zuz::com::EfbClient client;
    preflight::PreflightBriefingManager manager;

    // Both ends are joined before either side starts, so the first message already finds its
    // receiver.
    link.connect(&client, &ground);
    ground.setComAdapter(&link.serverEnd());
    ground.start();
    client.setComAdapter(&link.clientEnd());
    client.setNotificationManager(&notifications);
    client.setPreflightBriefingDelegate(&manager);
    client.activate(zuz::ServiceProperties());

    manager.setNotificationManager(&notifications);
    manager.setEfbClient(&client);
    // The folder is given relative to folder(2), which is why the expected path below is put
    // together from both.
    const zuz::ServiceProperties props = {{"Path", std::string("ZavaClient/PreflightBriefing/")}};
    manager.activate(&props);

    const zuz::com::UniqueFlight flight("AY123", "2026-12-10", "0700", "EFHK");
    manager.requestPreflightBriefing(flight);
    // Storing ends with this announcement, so the file and its record can be read once it has
    // come.
    ASSERT_TRUE(recorded.waitFor("PreflightBriefing received", 1));
    const std::string stored = folders.folder(2) + "ZavaClient/PreflightBriefing/AY123_EFHK_2026-12-10.pdf";
    EXPECT_EQ(recorded.posted().front().content, stored);
    // A single request must reach the ground once, not be repeated by the client or the manager.
    EXPECT_EQ(ground.requestsSeen(), 1u);

    const auto found = manager.findLatestBriefing(flight);
    EXPECT_EQ(found.path, stored);
    EXPECT_EQ(kivtest::readFile(found.path).rfind("%PDF-", 0), 0u);
    EXPECT_EQ(found.issueTime, "2026-12-10 05:15:00");
    EXPECT_EQ(found.preflightTime, "05:15:00");

    // The manager stops asking first, then the ground stops answering, then the client's thread
    // ends. Locals are destroyed in reverse order, the manager before the client that holds it as
    // delegate, so delivery has to be over before the scope ends.
    manager.deactivate();
    ground.stop();
    client.DestroyThread();
}

}  // namespace
