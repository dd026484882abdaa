// The whole road through the real test broker:
// EfbClient -> AmqpComAdapter -> broker -> groundsim -> broker -> delegate.
#include "framework/notifications/NotificationManager.h"
#include "messaging/amqp/AmqpComAdapter.h"
#include "messaging/efb/EfbClient.h"
#include "messaging/payloads/FlightPayloads.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeTime.h"
#include "tests/support/RecordingEfbDelegates.h"
#include "tests/support/RecordingNotifications.h"
#include "tools/groundsim/lib/AmqpGroundService.h"
#include "tools/groundsim/lib/TestBroker.h"
#include "tools/groundsim/lib/CollectingWxDelegate.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

/// Broker settings from KIV_TEST_AMQP_HOST/PORT with a routing key of this test alone.
bool testBroker(groundsim::BrokerSettings& out, std::string& whyNot) {
    static std::atomic<int> counter{0};
    return groundsim::testBrokerFromEnvironment(out, "kiv.groundsim." + std::to_string(::getpid()) + "." + std::to_string(++counter) + "." +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name(), whyNot);
}

WxDescriptor weatherRequest(int products, int tiles, int frames, std::int64_t issue) {
    static const char* kProducts[] = {"MetRadar", "Satellite", "Lightning"};
    WxDescriptor out;
    for (int p = 0; p < products; ++p) {
        WxIssue& issueFrames = out[kProducts[p % 3]][WxTimeRange(issue)];
        for (int f = 0; f < frames; ++f) {
            WxFrame& frame = issueFrames[WxTimeRange(issue + f * 300, issue + f * 300 + 300)];
            for (int t = 0; t < tiles; ++t) {
                frame.tiles["2" + std::to_string(t) + "-" + std::to_string(p)] = WxTileEntry();
            }
        }
    }
    return out;
}

class EfbBrokerTest : public ::testing::Test {
protected:
    /// Connects the simulator and the client; false (with a failure) when the broker does not answer.
    void connect(groundsim::Faults faults = groundsim::Faults()) {
        std::string whyNot;
        ASSERT_TRUE(testBroker(broker, whyNot)) << whyNot;
        ground = std::make_unique<groundsim::AmqpGroundService>(broker, std::move(faults), 512);
        ASSERT_TRUE(ground->start(10s));

        ASSERT_TRUE(groundsim::connectClientAdapter(adapter, client, adapterNotifications, broker))
            << "the client's adapter did not connect";

        client.mClassThreadSleep = 5ms;
        client.setComAdapter(&adapter);
        client.setNotificationManager(&notifications);
        client.setWxDelegate(&weather);
        client.setFplDelegate(&others);
        client.activate(zuz::ServiceProperties{{"client_version", std::string("Kiv_V2.0.0.3")}});
    }

    void TearDown() override {
        // The order of the composition root: the transport first, then the client.
        adapter.deactivate();
        if (ground) {
            ground->stop();
        }
        client.DestroyThread();
    }

    kivtest::FakeTime clock{1796904000};
    groundsim::BrokerSettings broker;
    zuz::NotificationManager adapterNotifications;
    kivtest::RecordingNotifications notifications;
    groundsim::CollectingWxDelegate weather;
    kivtest::RecordingEfbDelegates others;
    zuz::com::EfbClient client;
    zuz::com::AmqpComAdapter adapter;
    std::unique_ptr<groundsim::AmqpGroundService> ground;
};

TEST_F(EfbBrokerTest, WeatherRequestOfThreeProductsFourTilesTwoFramesCompletes) {
    connect();
    client.RequestWeatherData(weatherRequest(3, 4, 2, clock.now()), "frame");
    ASSERT_TRUE(notifications.waitFor("WxDownload done", 1, 10s));
    EXPECT_EQ(weather.packages(), 6u);
    EXPECT_EQ(weather.tiles(), 24u);
    EXPECT_EQ(weather.unreadable(), 0u);
    EXPECT_EQ(notifications.contents("WxDownload progress").back(), "");
    // Once the client has processed every reply the ground sent, no second "done" can come.
    ASSERT_TRUE(kivtest::eventually(
        [&] { return client.messagesProcessed() >= ground->simulator().repliesSent(); }));
    EXPECT_EQ(notifications.count("WxDownload done"), 1u);
    EXPECT_EQ(notifications.count("RequestFailed"), 0u);
}

TEST_F(EfbBrokerTest, FlightPlanRequestIsAnswered) {
    connect();
    ASSERT_TRUE(client.RequestFlightPlan(zuz::com::UniqueFlight("AY123", "20261210", "1200", "EFHK")));
    ASSERT_TRUE(others.waitForCalls(1, 10s));
    const auto call = others.calls()[0];
    EXPECT_EQ(call.operation, "ProcessFlightPlan");
    EXPECT_EQ(call.type, 4);
    EXPECT_NE(call.payload.find("\"FlightID\":\"AY123\""), std::string::npos);
}

TEST_F(EfbBrokerTest, DroppedReplyEndsWithUplinkTimeout) {
    groundsim::Faults faults;
    faults.drop = {4};
    connect(faults);
    client.RequestWeatherData(weatherRequest(3, 4, 2, clock.now()), "frame");
    ASSERT_TRUE(weather.waitForPackages(5, 10s));
    ASSERT_TRUE(notifications.waitFor("WxDownload progress", 6, 10s));
    EXPECT_EQ(client.pendingCount(), 1u);
    clock.advance(121);
    ASSERT_TRUE(notifications.waitFor("WxDownload error", 1, 5s));
    EXPECT_EQ(notifications.contents("WxDownload error"), (std::vector<std::string>{"Uplink timeout"}));
    EXPECT_EQ(notifications.count("WxDownload done"), 0u);
    EXPECT_EQ(client.pendingCount(), 0u);
}

}  // namespace
