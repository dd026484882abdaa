// A first start on the shipped configuration: the navigation database the shipped
// property file names is opened in the application root, and the cycle the crew
// accepts from the ground is installed and answers searches.
#include "framework/notifications/NotificationManager.h"
#include "framework/platform/PlatformHelpers.h"
#include "framework/platform/ServicePropertyFiles.h"
#include "messaging/amqp/AmqpComAdapter.h"
#include "messaging/efb/EfbClient.h"
#include "navdata/airac/AiracDataManager.h"
#include "navdata/sql/SqlLiteServer.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeFeatureQueries.h"
#include "tests/support/FakeTime.h"
#include "tests/support/TempPlatformFolders.h"
#include "tests/support/TestPaths.h"
#include "tools/groundsim/lib/AiracCycleResponder.h"
#include "tools/groundsim/lib/TestBroker.h"
#include "tools/navdb/NavDbGenerator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace shipped_nav_database {
namespace {

using namespace std::chrono;
using kivtest::eventually;

// The generated cycle 2401 is valid from 2024-01-25 to 2024-02-21.
const std::int64_t kInCycle2401 = duration_cast<seconds>(sys_days(2024y / 2 / 10).time_since_epoch()).count();

// Generates a database file for one cycle and wraps it as a gzip download reply with the given
// code. The folder must end with a separator because the path is plain concatenation: "/tmp/x/"
// and 2401 give "/tmp/x/cycle2401.sqlite3".
std::vector<char> cyclePayload(const std::string& folder, signed char code, int number, const std::string& from,
                               const std::string& to) {
    navdb::GeneratorOptions options;
    options.cycle = number;
    options.validFrom = from;
    options.validTo = to;
    const std::string path = folder + "cycle" + std::to_string(number) + ".sqlite3";
    navdb::generateDatabase(path, options);
    return navdb::downloadReplyPayload(code, path, navdb::PayloadFormat::Gzip);
}

// Wires the real client, adapter and data manager to a simulated ground station over a test
// broker, then waits for the installed cycle to show up. Messages cross several threads, so
// results are polled with a ten second limit rather than read at once.
TEST(ShippedNavDatabaseBrokerTest, TheAcceptedCycleIsInstalledInTheShippedDatabase) {
    kivtest::TempPlatformFolders folders;
    std::filesystem::copy(kivtest::sourceDir() + "/configurations",
                          folders.folder(IPlatformHelpers::FOLDER_RESOURCES) + "configurations");
    // The clock stands on 10 February 2024, inside cycle 2401. Of the two databases offered below,
    // 2401 and 2402, the first is therefore the one that has to become current.
    kivtest::FakeTime time{kInCycle2401};
    kivtest::CapturingLogWriter log{zuz::LOG_WARN};
    groundsim::BrokerSettings broker;
    std::string whyNot;
    // The process id in the name keeps test runs that share a broker from receiving each other's
    // messages.
    ASSERT_TRUE(groundsim::testBrokerFromEnvironment(broker, "kiv.shipped.airac." + std::to_string(::getpid()), whyNot))
        << whyNot;

    sql::SqlLiteServer server;
    ASSERT_TRUE(server.activate(loadServiceProperties("sql__SqlLiteServer_factory-14.json"))) << log.all();

    groundsim::AiracCycleResponder ground(broker);
    ground.setReply("check", {1});
    ground.setReply("current", cyclePayload(folders.folder(3), 2, 2401, "2024-01-25", "2024-02-21"));
    ground.setReply("last_update", cyclePayload(folders.folder(3), 3, 2402, "2024-02-22", "2024-03-20"));
    // The ground station listens before the client side connects, so no early request goes
    // unanswered.
    ASSERT_TRUE(ground.start(10s));

    zuz::NotificationManager notifications;
    kivtest::FakeFeatureQueries customization{{{"mode", "at"}}};
    zuz::com::AmqpComAdapter adapter;
    zuz::com::EfbClient client;
    nav::AiracDataManager manager;
    adapter.mReconnectWaitSeconds = 0.2;
    // Notification manager and delegate are set before activate(), so they are in place when the
    // connection comes up.
    adapter.setNotificationManager(&notifications);
    adapter.setDelegate(&client);
    const zuz::ServiceProperties props = groundsim::clientAdapterProperties(broker);
    adapter.activate(&props);
    ASSERT_TRUE(eventually([&] { return adapter.isConnected(); }, 10s));
    client.mClassThreadSleep = 5ms;
    client.setComAdapter(&adapter);
    client.setNotificationManager(&notifications);
    client.setAiracDelegate(&manager);
    client.activate(zuz::ServiceProperties{{"client_version", std::string("Kiv_V2.0.0.3")}});
    manager.setMasterDb(&server);
    manager.setEfbClient(&client);
    manager.setCustomizationManager(&customization);
    manager.setNotificationManager(&notifications);
    manager.setTiming(minutes(180), hours(168), 1ms);

    // Comes after the setters above, since the manager reaches the database, the client and the
    // ground through what they handed over.
    manager.activate({});
    // The crew's "Yes" to the offer of navigation data.
    manager.requestMissingData();
    EXPECT_TRUE(eventually([&] { return manager.getCurrentCycle() == "2401"; }, 10s)) << log.all();
    nav::NavPointInfo info;
    // Finding an airport shows that the installed file can be queried, which the cycle number
    // alone would not.
    EXPECT_TRUE(manager.findNavPoint("EGLL", info, {0}));
    EXPECT_FALSE(log.contains("Failed to switch")) << log.all();

    // Shuts down from the user of the connection towards its provider. The manager is also
    // declared after the server, adapter and client, so it is destroyed before the objects whose
    // addresses it was given.
    manager.deactivate();
    adapter.deactivate();
    ground.stop();
    client.DestroyThread();
}

}  // namespace
}  // namespace shipped_nav_database
