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
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeFeatureQueries.h"
#include "tests/support/FakeTime.h"
#include "tests/support/TempPlatformFolders.h"
#include "tools/groundsim/lib/AmqpGroundService.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The message type the recorder below looks for; other messages are neither counted nor held up by
// a freeze.
constexpr int kFlightPlanRequest = 3;

/// Hands the client's flight-plan calls on to the manager and counts the requests it was told went out.
class CountingFplDelegate final : public zuz::com::IEfbFplDelegate {
public:
    // Keeps a reference only, so the manager must outlive this delegate.
    explicit CountingFplDelegate(fpln::FplManager& manager) : mManager(manager) {}
    void ProcessFlightPlan(zuz::com::IEfbClient* client, const zuz::com::Message& message) override {
        mManager.ProcessFlightPlan(client, message);
    }
    void flightPlanRequestSent(zuz::com::IEfbClient* client, const zuz::com::Message& request) override {
        // The manager is told before the count goes up. Whoever sees sent() reach 2 can therefore
        // rely on the manager knowing the second correlation id.
        mManager.flightPlanRequestSent(client, request);
        ++mSent;
    }
    int sent() const { return mSent.load(); }

private:
    fpln::FplManager& mManager;
    // Atomic because the test polls it while the client may report a send from its own thread.
    std::atomic<int> mSent{0};
};

// Connects a real manager, client and adapter to a ground service over the test broker. Outcomes
// arrive on other threads, so the listeners collect them under one mutex and the tests wait on one
// condition variable.
class FplManagerBrokerTest : public ::testing::Test {
protected:
    // The order matters: listeners first, then the manager, the ground service, the adapter and
    // the client. The manager gets its client last, when the whole way to the ground is up.
    void SetUp() override {
        const char* host = std::getenv("KIV_TEST_AMQP_HOST");
        const char* port = std::getenv("KIV_TEST_AMQP_PORT");
        ASSERT_TRUE(host != nullptr && port != nullptr)
            << "KIV_TEST_AMQP_HOST and KIV_TEST_AMQP_PORT name the test broker (scripts/test starts one)";
        broker.host = host;
        broker.port = std::atoi(port);
        // The process id keeps test processes that share a broker from taking each other's
        // requests.
        broker.routingKey = "kiv.groundsim.fplan." + std::to_string(::getpid());

        notifications.registerListener("FlightPlan received", [&](const std::string&, const std::string& content) {
            {
                // The lock is released before the notification, so a woken test can take it at
                // once.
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
        notifications.registerListener("RequestFailed", [&](const std::string&, const std::string& content) {
            {
                const std::lock_guard<std::mutex> lock(mutex);
                failures.push_back(content);
            }
            changed.notify_all();
        });

        customization.set("flightplan.enabled", "true");
        storage.setNotificationManager(&notifications);
        icao.setAiracDataManager(&airac);
        manager.setNotificationManager(&notifications);
        manager.setCustomizationManager(&customization);
        manager.setFlightPlanStorage(&storage);
        manager.registerParser(&a633);
        manager.registerParser(&icao);
        manager.setPostProcessingHandler([this](TFlightPlanElements& plan) { handler.postProcessing(plan); });
        // Activation needs the notification manager set above and throws without it.
        manager.activate(nullptr);

        ground = std::make_unique<groundsim::AmqpGroundService>(broker);
        // A frozen ground service takes the request and answers it only once thawed.
        ground->simulator().setRecorder([this](int type, const std::string&) {
            if (type != kFlightPlanRequest) {
                return;
            }
            std::unique_lock<std::mutex> lock(mutex);
            // Counted before the wait, so a test can see that the ground has the request although
            // no answer is out yet.
            ++requestsTaken;
            changed.notify_all();
            // Waiting releases the mutex, which lets listeners and thaw go on. When nothing is
            // frozen the condition holds at once and the call passes through.
            changed.wait(lock, [this] { return !frozen; });
        });
        ASSERT_TRUE(ground->start(10s));
        adapter.mReconnectWaitSeconds = 0.2;
        adapter.setNotificationManager(&notifications);
        adapter.setDelegate(&client);
        zuz::ServiceProperties adapterProps = groundsim::clientAdapterProperties(broker);
        adapter.activate(&adapterProps);
        // Nothing is asked before the connection stands, so a test does not depend on how fast the
        // broker answers.
        ASSERT_TRUE(kivtest::eventually([&] { return adapter.isConnected(); }));
        client.setComAdapter(&adapter);
        client.setNotificationManager(&notifications);
        client.setFplDelegate(&sends);
        client.activate(zuz::ServiceProperties{{"client_version", std::string("Kiv_V2.0.0.3")}});
        manager.setEfbClient(&client);
    }

    // Thawing comes first, because a ground thread may still be held in the recorder when the
    // service is told to stop.
    void TearDown() override {
        thaw();
        adapter.deactivate();
        // SetUp may have ended at a failed check before the service was created, and TearDown runs
        // all the same.
        if (ground) {
            ground->stop();
        }
        client.DestroyThread();
        manager.deactivate();
    }

    void thaw() {
        {
            // The flag changes under the mutex, so a recorder about to wait cannot miss it.
            const std::lock_guard<std::mutex> lock(mutex);
            frozen = false;
        }
        changed.notify_all();
    }

    // The condition is evaluated with the mutex held, so it may read the collected fields directly
    // but must not lock the mutex itself. Returns false when 10 seconds pass without it.
    template <typename Condition>
    bool waitUntil(Condition condition) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, 10s, condition);
    }

    groundsim::BrokerSettings broker;
    kivtest::TempPlatformFolders folders;
    zuz::NotificationManager notifications;
    // Guards the three lists, requestsTaken and frozen; a change to one of them is signalled
    // through changed.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> outcomes;
    std::vector<std::string> upToDate;
    std::vector<std::string> failures;
    int requestsTaken = 0;
    bool frozen = false;

    kivtest::FakeFeatureQueries customization;
    kivtest::ElevationAiracData airac;
    fpln::FlightPlanStorage storage;
    zuz::fplparser::A633Parser a633;
    zuz::fplparser::IcaoParser icao;
    FlightPlanPostProcessHandler handler{&airac, &icao, false};
    fpln::FplManager manager;
    // Declared after the manager it refers to, so it is also destroyed before it.
    CountingFplDelegate sends{manager};
    std::unique_ptr<groundsim::AmqpGroundService> ground;
    zuz::com::EfbClient client;
    zuz::com::AmqpComAdapter adapter;
};

// Follows one request all the way to the stored plan, then asks for a list whose entries take both
// ways.
TEST_F(FplManagerBrokerTest, ARequestedPlanArrivesFromTheGroundServiceAndBecomesThePrimaryPlan) {
    EXPECT_TRUE(manager.RequestFlightPlan(zuz::com::UniqueFlight("KIV042", "2026-12-12", "0930", "EDDF")));
    EXPECT_TRUE(waitUntil([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, std::vector<std::string>{"ANY"});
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
    // The second outcome is the one list entry that is processed as a plan; the first came from
    // the single request above.
    EXPECT_TRUE(waitUntil([&] { return upToDate.size() == 2 && outcomes.size() == 2; }));
    EXPECT_EQ(upToDate, (std::vector<std::string>{"SIM001_20261210T1200Z_EFHK", "SIM003_20261210T1200Z_EFHK"}));
}

TEST_F(FplManagerBrokerTest, AReplyThatComesLongAfterTheCrewWasToldTheRequestFailedDoesNotReplaceTheirPlan) {
    kivtest::CapturingLogWriter log;
    // Stands in for the clock, so the expiration can pass without the test waiting for it.
    kivtest::FakeTime time;
    ASSERT_TRUE(manager.RequestFlightPlan(zuz::com::UniqueFlight("KIV042", "2026-12-12", "0930", "EDDF")));
    ASSERT_TRUE(waitUntil([&] { return outcomes.size() == 1; }));

    {
        const std::lock_guard<std::mutex> lock(mutex);
        // Set before the second request goes out, so its answer is certain to be held back.
        frozen = true;
    }
    ASSERT_TRUE(manager.RequestFlightPlan(zuz::com::UniqueFlight("KIV043", "2026-12-12", "1130", "EDDF")));
    // The count includes the first request, which was answered normally.
    ASSERT_TRUE(waitUntil([&] { return requestsTaken == 2; }));
    // The manager learns the request's correlation id only once the client has published it, which can be
    // after the ground took it: without it the late reply would be one to a request that never went out.
    ASSERT_TRUE(kivtest::eventually([&] { return sends.sent() == 2; }));
    // No reply within the expiration: the crew is told that the request failed.
    const auto expiration = static_cast<std::int64_t>(client.requestExpiration());
    // One second more than the limit, since a request at exactly the limit is still open.
    time.advance(expiration + 1);
    manager.checkRequestExpiry();
    ASSERT_TRUE(waitUntil([&] { return failures.size() == 1; }));

    // The ground service answers long after.
    time.advance(10 * expiration);
    // The client counts a message processed only after its handler returns, which may be well after the
    // first reply's notification: the late reply is waited for by the ground's count of replies sent.
    const std::uint64_t sent = ground->simulator().repliesSent();
    thaw();
    ASSERT_TRUE(kivtest::eventually([&] { return ground->simulator().repliesSent() > sent; }));
    // Once the client has processed as many messages as the ground sent, the late reply has been
    // through the manager, and the checks that nothing changed mean something.
    ASSERT_TRUE(kivtest::eventually([&] { return client.messagesProcessed() >= ground->simulator().repliesSent(); }));
    EXPECT_EQ(outcomes, std::vector<std::string>{"ANY"}) << "the late reply is not announced";
    EXPECT_EQ(storage.getFlightPlan("PRIMARY").flightIdentifier, "KIV042") << "the crew's plan stays";
    EXPECT_TRUE(log.contains("to a flight-plan request reported failed is dropped"));
}

}  // namespace
