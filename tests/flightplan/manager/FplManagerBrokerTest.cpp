// FplManager -> EfbClient -> AmqpComAdapter -> broker -> groundsim -> broker -> EfbClient
// -> FplManager::ProcessFlightPlan -> storage.
#include "flightplan/manager/FplManager.h"

#include "flightplan/parsers/a633/A633Parser.h"
#include "flightplan/parsers/IcaoParser.h"
#include "flightplan/postprocess/FlightPlanPostProcessHandler.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "flightplan/storage/FlightPlanStorage.h"
#include "framework/notifications/NotificationManager.h"
#include "messaging/amqp/AmqpComAdapter.h"
#include "messaging/efb/EfbClient.h"
#include "tests/flightplan/postprocess/PlanFakes.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeFeatureQueries.h"
#include "tests/support/TempPlatformFolders.h"
#include "tools/groundsim/lib/AmqpGroundService.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(FplManagerBrokerTest, ARequestedPlanArrivesFromTheGroundServiceAndBecomesThePrimaryPlan) {
    const char* host = std::getenv("KIV_TEST_AMQP_HOST");
    const char* port = std::getenv("KIV_TEST_AMQP_PORT");
    ASSERT_TRUE(host != nullptr && port != nullptr)
        << "KIV_TEST_AMQP_HOST and KIV_TEST_AMQP_PORT name the test broker (scripts/test starts one)";
    groundsim::BrokerSettings broker;
    broker.host = host;
    broker.port = std::atoi(port);
    broker.routingKey = "kiv.groundsim.fplan." + std::to_string(::getpid());

    kivtest::TempPlatformFolders folders;
    zuz::NotificationManager notifications;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> outcomes;
    std::vector<std::string> upToDate;
    notifications.registerListener("FlightPlan received", [&](const std::string&, const std::string& content) {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            outcomes.push_back(content);
        }
        changed.notify_all();
    });
    notifications.registerListener("FlightPlan up-to-date", [&](const std::string&, const std::string& content) {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            upToDate.push_back(content);
        }
        changed.notify_all();
    });

    kivtest::FakeFeatureQueries customization;
    customization.set("flightplan.enabled", "true");
    kivtest::ElevationAiracData airac;
    fpln::FlightPlanStorage storage;
    storage.setNotificationManager(&notifications);
    zuz::fplparser::A633Parser a633;
    zuz::fplparser::IcaoParser icao;
    icao.setAiracDataManager(&airac);
    FlightPlanPostProcessHandler handler(&airac, &icao, false);
    fpln::FplManager manager;
    manager.setNotificationManager(&notifications);
    manager.setCustomizationManager(&customization);
    manager.setFlightPlanStorage(&storage);
    manager.registerParser(&a633);
    manager.registerParser(&icao);
    manager.setPostProcessingHandler([&handler](TFlightPlanElements& plan) { handler.postProcessing(plan); });
    manager.activate(nullptr);

    groundsim::AmqpGroundService ground(broker);
    ASSERT_TRUE(ground.start(10s));
    zuz::com::EfbClient client;
    zuz::com::AmqpComAdapter adapter;
    adapter.mReconnectWaitSeconds = 0.2;
    adapter.setNotificationManager(&notifications);
    adapter.setDelegate(&client);
    zuz::ServiceProperties adapterProps = groundsim::clientAdapterProperties(broker);
    adapter.activate(&adapterProps);
    ASSERT_TRUE(kivtest::eventually([&] { return adapter.isConnected(); }));
    client.setComAdapter(&adapter);
    client.setNotificationManager(&notifications);
    client.setFplDelegate(&manager);
    client.activate(zuz::ServiceProperties{{"client_version", std::string("Kiv_V2.0.0.3")}});
    manager.setEfbClient(&client);

    EXPECT_TRUE(manager.RequestFlightPlan(zuz::com::UniqueFlight("KIV042", "2026-12-12", "0930", "EDDF")));
    {
        std::unique_lock<std::mutex> lock(mutex);
        EXPECT_TRUE(changed.wait_for(lock, 10s, [&] { return !outcomes.empty(); }));
        EXPECT_EQ(outcomes, std::vector<std::string>{"ANY"});
    }
    const TFlightPlanElements plan = storage.getFlightPlan("PRIMARY");
    EXPECT_TRUE(plan.valid);
    EXPECT_EQ(plan.flightIdentifier, "KIV042");
    EXPECT_EQ(plan.departureArrival.departureAirport.airportIcaoCode, "EDDF");
    EXPECT_EQ(plan.departureArrival.arrivalAirport.airportIcaoCode, "LFPG");
    EXPECT_GE(plan.waypoints.size(), 3u);
    std::string sourceType;
    std::string timestamp;
    manager.getSourceInfo(sourceType, timestamp);
    EXPECT_EQ(sourceType, "1");

    // The list: entries the ground service marks as unchanged are only announced.
    EXPECT_TRUE(manager.RequestFlightPlanList(24));
    {
        std::unique_lock<std::mutex> lock(mutex);
        EXPECT_TRUE(changed.wait_for(lock, 10s, [&] { return upToDate.size() == 2 && outcomes.size() == 2; }));
        EXPECT_EQ(upToDate, (std::vector<std::string>{"SIM001_20261210T1200Z_EFHK", "SIM003_20261210T1200Z_EFHK"}));
    }

    adapter.deactivate();
    ground.stop();
    client.DestroyThread();
}

}  // namespace
