// The whole road of a weather download through the real test broker:
// WxDownloader -> EfbClient -> AmqpComAdapter -> broker -> groundsim -> broker
// -> EfbClient -> WxDownloader -> WxDescriptorManager -> "WxState".
#include "messaging/amqp/AmqpComAdapter.h"
#include "messaging/efb/EfbClient.h"
#include "framework/notifications/NotificationManager.h"
#include "tests/support/FakeTime.h"
#include "tests/support/RecordingNotifications.h"
#include "tests/support/TempPlatformFolders.h"
#include "tests/weather/download/RecordingWxClient.h"
#include "tools/groundsim/lib/AmqpGroundService.h"
#include "tools/groundsim/lib/TestBroker.h"
#include "weather/download/WxDownloader.h"
#include "weather/store/WxDescriptorManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>

namespace wxdltest {
namespace wxdownloadbrokertest {
namespace {

using namespace std::chrono_literals;

constexpr std::int64_t T0 = 1796904000;
const char* const kSixTiles = "21-0,21-1,21-2,21-3,21-4,21-5";

/// Broker settings from KIV_TEST_AMQP_HOST/PORT with a routing key of this test alone.
bool testBroker(groundsim::BrokerSettings& out, std::string& whyNot) {
    static std::atomic<int> counter{0};
    return groundsim::testBrokerFromEnvironment(out, "kiv.wxdownload." + std::to_string(::getpid()) + "." + std::to_string(++counter) + "." +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name(), whyNot);
}

WxProductSetting product(WPDSource::Type type, int minutes, int sample) {
    WxProductSetting s;
    s.productId = type;
    s.isActive = true;
    s.minToDownload = minutes;
    s.sampleDuration = sample;
    return s;
}

std::size_t storedTiles(Zava::WxDescriptorManager& store) {
    std::size_t count = 0;
    EXPECT_EQ(store.lock(), 0);
    for (const auto& [product, issues] : store.getStore()) {
        for (const auto& [key, issue] : issues) {
            for (const auto& [validity, frame] : issue) {
                count += frame.tiles.size() + frame.fragments.size();
            }
        }
    }
    store.unlock();
    return count;
}

class WxDownloadBrokerTest : public ::testing::Test {
protected:
    void connect(groundsim::Faults faults = groundsim::Faults()) {
        std::string whyNot;
        ASSERT_TRUE(testBroker(broker, whyNot)) << whyNot;
        ground = std::make_unique<groundsim::AmqpGroundService>(broker, std::move(faults), 256);
        ASSERT_TRUE(ground->start(10s));

        ASSERT_TRUE(groundsim::connectClientAdapter(adapter, efb, adapterNotifications, broker))
            << "the client's adapter did not connect";

        store.setNotificationManager(&notifications);
        Zava::WxDescriptorManagerParam param;
        param.dataFolder = (folders.root() / "wx").string() + "/";
        store.Init(param);

        efb.mClassThreadSleep = 5ms;
        efb.mCheckPeriodSeconds = 0.01;
        efb.setComAdapter(&adapter);
        efb.setNotificationManager(&notifications);
        efb.setWxDelegate(&downloader);
        efb.activate(zuz::ServiceProperties{{"client_version", std::string("Kiv_V2.0.0.3")}});

        downloader.setDescriptorManager(&store);
        downloader.setClient(&requests);
    }

    void TearDown() override {
        // The composition root's order: the downloader's thread, the transport, then the client.
        downloader.stop();
        adapter.deactivate();
        if (ground) {
            ground->stop();
        }
        efb.DestroyThread();
        downloader.clearClient();
        downloader.clearDescriptorManager();
    }

    kivtest::FakeTime clock{T0};
    kivtest::TempPlatformFolders folders;
    groundsim::BrokerSettings broker;
    zuz::NotificationManager adapterNotifications;
    kivtest::RecordingNotifications notifications;
    Zava::WxDescriptorManager store;
    zuz::com::EfbClient efb;
    RecordingWxClient requests{&efb};
    zuz::com::AmqpComAdapter adapter;
    std::unique_ptr<groundsim::AmqpGroundService> ground;
    WxDownloader downloader;
};

TEST_F(WxDownloadBrokerTest, ThreeProductsOverSixTilesReachTheStore) {
    connect();
    downloader.setProducts({product(4, 0, 5), product(5, 0, 10), product(9, 0, 180)});
    downloader.setCoverage(kSixTiles);
    downloader.Download(false);
    ASSERT_TRUE(notifications.waitFor("WxDownload done", 1, 10s));
    ASSERT_TRUE(notifications.waitFor("WxState", 3, 5s));
    EXPECT_EQ(storedTiles(store), 18u);
    EXPECT_EQ(notifications.count("WxDownload start"), 1u);
    EXPECT_EQ(notifications.count("WxDownload error"), 0u);
    const auto states = notifications.contents("WxState");
    for (const char* name : {"Lightning", "Satellite07", "Winds"}) {
        EXPECT_EQ(std::count_if(states.begin(), states.end(),
                                [name](const std::string& s) { return s.find(std::string("\"") + name + "\"") != std::string::npos; }),
                  1)
            << name;
    }
}

TEST_F(WxDownloadBrokerTest, ForcedDownloadOfFavouriteAirportsReachesTheStore) {
    connect();
    downloader.setProducts({product(4, 0, 5)});
    downloader.setCoverage(kSixTiles);
    downloader.setFavouriteItems({{3, {"EFHK", "ESSA"}}, {7, {"EFHK"}}});
    downloader.Download(true);
    ASSERT_TRUE(notifications.waitFor("WxDownload done", 1, 10s));
    ASSERT_TRUE(notifications.waitFor("WxState", 2, 5s));
    EXPECT_EQ(storedTiles(store), 3u);
    EXPECT_EQ(notifications.count("WxDownload start"), 1u);
    ASSERT_EQ(requests.count(), 1u);
    EXPECT_EQ(requests.requests()[0].descriptor.count("Lightning"), 0u);
}

}  // namespace
}  // namespace wxdownloadbrokertest
}  // namespace wxdltest
