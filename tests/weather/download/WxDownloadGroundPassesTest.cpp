// Successive download passes through the real test broker and the ground-service
// simulator: what one pass stores must spare the next pass from asking again.
// WxDownloader -> EfbClient -> AmqpComAdapter -> broker -> groundsim -> broker
// -> EfbClient -> WxDownloader -> WxDescriptorManager.
#include "framework/notifications/NotificationManager.h"
#include "messaging/amqp/AmqpComAdapter.h"
#include "messaging/efb/EfbClient.h"
#include "tests/support/Eventually.h"
#include "tests/weather/download/WxDownloaderFixture.h"
#include "tools/groundsim/lib/AmqpGroundService.h"
#include "tools/groundsim/lib/TestBroker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>

namespace wxdltest {
namespace wxdownloadgroundpassestest {
namespace {

using namespace std::chrono_literals;

/// The downloader with its real store, talking to groundsim over the test broker.
class WxDownloadGroundPassesTest : public WxDownloaderTest {
protected:
    void connect(groundsim::Faults faults = groundsim::Faults()) {
        const char* host = std::getenv("KIV_TEST_AMQP_HOST");
        const char* port = std::getenv("KIV_TEST_AMQP_PORT");
        ASSERT_TRUE(host != nullptr && port != nullptr)
            << "KIV_TEST_AMQP_HOST and KIV_TEST_AMQP_PORT name the test broker (scripts/test starts one)";
        static std::atomic<int> counter{0};
        broker.host = host;
        broker.port = std::atoi(port);
        broker.routingKey = "kiv.wxpasses." + std::to_string(::getpid()) + "." + std::to_string(++counter);
        ground = std::make_unique<groundsim::AmqpGroundService>(broker, std::move(faults), 256);
        ASSERT_TRUE(ground->start(10s));

        ASSERT_TRUE(groundsim::connectClientAdapter(adapter, efb, adapterNotifications, broker))
            << "the client's adapter did not connect";

        efb.mClassThreadSleep = 5ms;
        efb.mCheckPeriodSeconds = 0.01;
        efb.setComAdapter(&adapter);
        efb.setNotificationManager(&notifications);
        efb.setWxDelegate(&downloader);
        efb.activate(zuz::ServiceProperties{{"client_version", std::string("Kiv_V2.0.0.3")}});

        bindStore();
        downloader.setClient(&requests);
        downloader.setCoverage("21-0,21-1,21-2,21-3,21-4,21-5");
    }

    void TearDown() override {
        // The composition root's order: the downloader's thread, the transport, then the client.
        downloader.stop();
        adapter.deactivate();
        if (ground) {
            ground->stop();
        }
        efb.DestroyThread();
    }

    std::size_t storedTiles() {
        std::size_t count = 0;
        EXPECT_EQ(store.lock(), 0);
        for (const auto& [name, issues] : store.getStore()) {
            for (const auto& [key, issue] : issues) {
                for (const auto& [validity, frame] : issue) {
                    count += frame.tiles.size();
                }
            }
        }
        store.unlock();
        return count;
    }

    groundsim::BrokerSettings broker;
    zuz::NotificationManager adapterNotifications;
    zuz::com::EfbClient efb;
    RecordingWxClient requests{&efb};
    zuz::com::AmqpComAdapter adapter;
    std::unique_ptr<groundsim::AmqpGroundService> ground;
};

TEST_F(WxDownloadGroundPassesTest, NextAutomaticPassAsksForNothingAfterACompleteDownload) {
    connect();
    // Lightning, Satellite07 and Winds: a listed sample duration, a longer one, and none.
    downloader.setProducts({product(4, true, 0, 5), product(5, true, 0, 10), product(9, true, 0, 180)});
    downloader.Download(false);
    ASSERT_TRUE(notifications.waitFor("WxDownload done", 1, 10s));
    ASSERT_TRUE(notifications.waitFor("WxState", 3, 5s));
    EXPECT_EQ(storedTiles(), 18u);

    downloader.setFetchInterval(10ms);
    downloader.start();
    ASSERT_TRUE(requests.waitFor(2, 5s));
    EXPECT_TRUE(requests.requests()[1].descriptor.empty()) << ::testing::PrintToString(describe(requests.requests()[1].descriptor, T0));
    ASSERT_TRUE(notifications.waitFor("WxDownload suppress", 1, 5s));
    EXPECT_EQ(ground->simulator().requestsSeen(), 1u);
}

TEST_F(WxDownloadGroundPassesTest, NextPassAsksForExactlyTheFrameWhoseReplyWasDropped) {
    groundsim::Faults faults;
    faults.drop = {2};
    connect(std::move(faults));
    // Three Lightning frames, five minutes apart, of six tiles each.
    downloader.setProducts({product(4, true, -10, 5)});
    downloader.Download(false);
    ASSERT_TRUE(requests.waitFor(1));
    ASSERT_TRUE(notifications.waitFor("WxState", 2, 10s));
    const auto first = describe(requests.requests()[0].descriptor, T0);
    ASSERT_EQ(first.size(), 3u);
    kivtest::eventually([&] { return storedTiles() >= 12u; });
    EXPECT_EQ(storedTiles(), 12u);

    downloader.Download(false);
    ASSERT_TRUE(requests.waitFor(2));
    EXPECT_EQ(describe(requests.requests()[1].descriptor, T0), std::vector<std::string>{first[1]});
    ASSERT_TRUE(notifications.waitFor("WxState", 3, 10s));
    EXPECT_EQ(storedTiles(), 18u);
    EXPECT_EQ(ground->simulator().requestsSeen(), 2u);
}

}  // namespace
}  // namespace wxdownloadgroundpassestest
}  // namespace wxdltest
