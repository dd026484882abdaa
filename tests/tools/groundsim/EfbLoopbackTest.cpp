/*
 * Joins an EfbClient to a GroundSimulator inside one process and checks what the client's
 * delegates and notifications have recorded. The fixture's start() wires both ends to a
 * LoopbackLink; a request then travels to the simulator and its replies come back through the link
 * to the recording objects. Replies arrive while the test body runs on, so counts are read, and
 * the fake clock is moved, only after a wait for a recorded event or after the client has been
 * stopped.
 */
#include "messaging/efb/EfbClient.h"
#include "messaging/payloads/FlightPayloads.h"
#include "tests/support/FakeTime.h"
#include "tests/support/RecordingNotifications.h"
#include "tests/support/RecordingEfbDelegates.h"
#include "tools/groundsim/lib/CollectingWxDelegate.h"
#include "tools/groundsim/lib/GroundSimulator.h"
#include "tools/groundsim/lib/LoopbackLink.h"

#include <gtest/gtest.h>

#include <chrono>

#include <memory>

namespace efbloopbacktest {
namespace {

using Entry = kivtest::RecordingNotifications::Entry;

// Gives every product one issue and `frames` frames of 300 seconds, each with the same number of
// tiles. With the "frame" policy one reply answers one frame, so a test expects products * frames
// packages: 3 products with 2 frames make 6.
WxDescriptor weatherRequest(int products, int tiles, int frames, std::int64_t issue) {
    static const char* kProducts[] = {"MetRadar", "Satellite", "Lightning", "Winds", "Europe"};
    WxDescriptor out;
    for (int p = 0; p < products; ++p) {
        // Product names are map keys, so a repeated name would fold two products into one. From
        // the sixth on the index is appended: p = 5 gives "MetRadar5", not a second "MetRadar".
        WxIssue& issueFrames = out[kProducts[p % 5] + std::string(p >= 5 ? std::to_string(p) : "")][WxTimeRange(issue)];
        for (int f = 0; f < frames; ++f) {
            WxFrame& frame = issueFrames[WxTimeRange(issue + f * 300, issue + f * 300 + 300)];
            for (int t = 0; t < tiles; ++t) {
                frame.tiles["2" + std::to_string(t) + "-" + std::to_string(p)] = WxTileEntry();
            }
        }
    }
    return out;
}

/// The client and the simulator joined by an in-process link: the whole road
/// of a request and its replies except the broker.
class EfbLoopbackTest : public ::testing::Test {
protected:
    void start(groundsim::Faults faults = groundsim::Faults()) {
        simulator = std::make_unique<groundsim::GroundSimulator>(std::move(faults), 256);
        // The link has to know both ends before either side runs, and the client gets its
        // delegates before activate(), so that no reply can find one unset.
        link.connect(&client, simulator.get());
        simulator->setComAdapter(&link.serverEnd());
        simulator->start();
        client.mClassThreadSleep = std::chrono::milliseconds(5);
        client.setComAdapter(&link.clientEnd());
        client.setNotificationManager(&notifications);
        client.setWxDelegate(&weather);
        client.setFplDelegate(&others);
        client.setFlightsDelegate(&others);
        client.activate(zuz::ServiceProperties());
    }

    void TearDown() override {
        // A test that ends before start() leaves the pointer null. The stop test has already
        // stopped both sides by the time this runs, so both calls have to bear being repeated.
        if (simulator) {
            simulator->stop();
        }
        client.DestroyThread();
    }

    // Members are destroyed in reverse order: the simulator and the client go before the link, the
    // delegates and the clock they were given or run on. Keep the clock first and these two last.
    kivtest::FakeTime clock{1796904000};
    kivtest::RecordingNotifications notifications;
    groundsim::CollectingWxDelegate weather;
    kivtest::RecordingEfbDelegates others;
    groundsim::LoopbackLink link;
    zuz::com::EfbClient client;
    std::unique_ptr<groundsim::GroundSimulator> simulator;
};

TEST_F(EfbLoopbackTest, WeatherRequestIsAnsweredFrameByFrame) {
    start();
    client.RequestWeatherData(weatherRequest(3, 4, 2, clock.now()), "frame");
    // Six packages of generated tiles take a while in a sanitizer build on a busy machine.
    ASSERT_TRUE(notifications.waitFor("WxDownload done", 1, std::chrono::seconds(60)));
    EXPECT_EQ(weather.packages(), 6u);
    EXPECT_EQ(weather.tiles(), 24u);
    EXPECT_EQ(weather.unreadable(), 0u);
    // Percentages are cut to whole numbers: one of six replies is 16.67 and shows as "16". The
    // empty entry after "100" closes the progress display.
    EXPECT_EQ(notifications.contents("WxDownload progress"),
              (std::vector<std::string>{"0", "16", "33", "50", "66", "83", "100", ""}));
    EXPECT_EQ(notifications.count("WxDownload done"), 1u);
    EXPECT_EQ(client.pendingCount(), 0u);
}

TEST_F(EfbLoopbackTest, RepeatedRequestCountsEveryReplyOnceTheDelegateForgetsItsTiles) {
    groundsim::Faults faults;
    // The delay spreads the replies out, so that the clock can be moved between the first and the
    // second reply of the repeated download.
    faults.delay = std::chrono::milliseconds(200);
    start(faults);
    const WxDescriptor request = weatherRequest(1, 2, 3, clock.now());
    client.RequestWeatherData(request, "frame");
    ASSERT_TRUE(notifications.waitFor("WxDownload done", 1, std::chrono::seconds(60)));
    weather.clear();
    EXPECT_EQ(weather.packages(), 0u);
    EXPECT_EQ(weather.tiles(), 0u);
    client.RequestWeatherData(request, "frame");
    // "0" to "100" and the empty progress of the first download, then "0" and the first reply.
    ASSERT_TRUE(notifications.waitFor("WxDownload progress", 7, std::chrono::seconds(60)));
    // The completeness check runs while the other replies are on their way: holding the
    // first download's tiles, the delegate would let it end the request here.
    clock.advance(6);
    ASSERT_TRUE(notifications.waitFor("WxDownload done", 2, std::chrono::seconds(60)));
    EXPECT_EQ(notifications.contents("WxDownload progress"),
              (std::vector<std::string>{"0", "33", "66", "100", "", "0", "33", "66", "100", ""}));
    EXPECT_EQ(weather.packages(), 3u);
}

TEST_F(EfbLoopbackTest, FlightPlanRequestReachesTheFlightPlanDelegate) {
    start();
    ASSERT_TRUE(client.RequestFlightPlan(zuz::com::UniqueFlight("AY123", "20261210", "1200", "EFHK")));
    ASSERT_TRUE(others.waitForCalls(1));
    // Indexing is sound only because the wait above has seen a call; its ASSERT leaves the test
    // otherwise.
    const auto call = others.calls()[0];
    EXPECT_EQ(call.operation, "ProcessFlightPlan");
    EXPECT_NE(call.payload.find("\"FlightID\":\"AY123\""), std::string::npos);
}

TEST_F(EfbLoopbackTest, DroppedReplyEndsInUplinkTimeoutNotInAHang) {
    groundsim::Faults faults;
    // Six replies are due and the third is held back, so five packages arrive and the request can
    // never complete by itself.
    faults.drop = {3};
    start(faults);
    client.RequestWeatherData(weatherRequest(3, 4, 2, clock.now()), "frame");
    ASSERT_TRUE(weather.waitForPackages(5, std::chrono::seconds(3)));
    ASSERT_TRUE(notifications.waitFor("WxDownload progress", 6, std::chrono::seconds(60)));  // 0 and five replies
    EXPECT_EQ(client.pendingCount(), 1u);
    // Fake time passes the uplink limit at once. It moves only after the sixth progress entry,
    // since a reply still being processed could otherwise meet an expired request.
    clock.advance(121);
    ASSERT_TRUE(notifications.waitFor("WxDownload error", 1));
    EXPECT_EQ(notifications.contents("WxDownload error"), (std::vector<std::string>{"Uplink timeout"}));
    EXPECT_EQ(notifications.count("WxDownload done"), 0u);
    EXPECT_EQ(client.pendingCount(), 0u);
}

TEST_F(EfbLoopbackTest, PushedNotificationIsPostedByTheClient) {
    start();
    // The answered request proves the road open in both directions before the simulator sends
    // something the client did not ask for.
    client.RequestFlights(zuz::com::RangeUpdateInfo());
    ASSERT_TRUE(others.waitForCalls(1));
    simulator->pushNotification("Maintenance", "Uplink pause at 02:00");
    ASSERT_TRUE(notifications.waitFor("Maintenance", 1));
    EXPECT_EQ(notifications.contents("Maintenance"), (std::vector<std::string>{"Uplink pause at 02:00"}));
}

TEST_F(EfbLoopbackTest, StopWhileRepliesAreOnTheirWayEndsCleanly) {
    groundsim::Faults faults;
    faults.delay = std::chrono::milliseconds(2);
    start(faults);
    // Twenty requests for two products with two frames each ask for 80 frames, enough to have
    // replies under way when the client stops.
    for (int i = 0; i < 20; ++i) {
        client.RequestWeatherData(weatherRequest(2, 2, 2, clock.now()), "frame");
    }
    client.DestroyThread();
    // The client stops first while the simulator may still be sending. The count taken here must
    // hold until the simulator has stopped too: a package delivered after DestroyThread() would
    // raise it.
    const std::size_t atStop = weather.packages();
    simulator->stop();
    EXPECT_EQ(weather.packages(), atStop);
}

}  // namespace
}  // namespace efbloopbacktest
