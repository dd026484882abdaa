// The whole road through the real test broker:
// EfbClient -> AmqpComAdapter -> broker -> groundsim -> broker -> delegate.
#include "messaging/payloads/FlightPayloads.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeTime.h"
#include "tests/support/RecordingEfbDelegates.h"
#include "tests/support/RecordingNotifications.h"
#include "tests/support/broker/EfbGroundRig.h"
#include "tools/groundsim/lib/CollectingWxDelegate.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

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
    /// Connects the simulator and the client; a failure when the broker does not answer.
    void connect(groundsim::Faults faults = groundsim::Faults()) {
        ASSERT_TRUE(road.prepare(std::move(faults), 512));
        client.setWxDelegate(&weather);
        client.setFplDelegate(&others);
        ASSERT_TRUE(road.connect(notifications));
    }

    void TearDown() override { road.stop(); }

    kivtest::FakeTime clock{1796904000};
    kivtest::RecordingNotifications notifications;
    groundsim::CollectingWxDelegate weather;
    kivtest::RecordingEfbDelegates others;
    kivtest::EfbGroundRig<> road{"kiv.groundsim"};
    zuz::com::EfbClient& client = road.client;
};

TEST_F(EfbBrokerTest, WeatherRequestOfThreeProductsFourTilesTwoFramesCompletes) {
    connect();
    client.RequestWeatherData(weatherRequest(3, 4, 2, clock.now()), "frame");
    ASSERT_TRUE(notifications.waitFor("WxDownload done", 1, kivtest::kGroundRoadLimit));
    EXPECT_EQ(weather.packages(), 6u);
    EXPECT_EQ(weather.tiles(), 24u);
    EXPECT_EQ(weather.unreadable(), 0u);
    EXPECT_EQ(notifications.contents("WxDownload progress").back(), "");
    // Once the client has processed every reply the ground sent, no second "done" can come.
    ASSERT_TRUE(kivtest::eventually(
        [&] { return client.messagesProcessed() >= road.ground->simulator().repliesSent(); },
        kivtest::kGroundRoadLimit));
    EXPECT_EQ(notifications.count("WxDownload done"), 1u);
    EXPECT_EQ(notifications.count("RequestFailed"), 0u);
}

TEST_F(EfbBrokerTest, FlightPlanRequestIsAnswered) {
    connect();
    ASSERT_TRUE(client.RequestFlightPlan(zuz::com::UniqueFlight("AY123", "20261210", "1200", "EFHK")));
    ASSERT_TRUE(others.waitForCalls(1, kivtest::kGroundRoadLimit));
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
    ASSERT_TRUE(weather.waitForPackages(5, kivtest::kGroundRoadLimit));
    ASSERT_TRUE(notifications.waitFor("WxDownload progress", 6, kivtest::kGroundRoadLimit));
    // The clock moves only once the client is through with every reply the ground
    // sent: a reply still between its delegate and its "done" check would see the
    // expired request gone and post "done".
    ASSERT_TRUE(kivtest::eventually(
        [&] { return client.messagesProcessed() >= road.ground->simulator().repliesSent(); },
        kivtest::kGroundRoadLimit));
    EXPECT_EQ(client.pendingCount(), 1u);
    clock.advance(121);
    ASSERT_TRUE(notifications.waitFor("WxDownload error", 1, kivtest::kGroundRoadLimit));
    EXPECT_EQ(notifications.contents("WxDownload error"), (std::vector<std::string>{"Uplink timeout"}));
    EXPECT_EQ(notifications.count("WxDownload done"), 0u);
    EXPECT_EQ(client.pendingCount(), 0u);
}

}  // namespace
