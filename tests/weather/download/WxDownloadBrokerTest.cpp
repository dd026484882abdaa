// The whole road of a weather download through the real test broker:
// WxDownloader -> EfbClient -> AmqpComAdapter -> broker -> groundsim -> broker
// -> EfbClient -> WxDownloader -> WxDescriptorManager -> "WxState".
#include "tests/support/FakeTime.h"
#include "tests/support/RecordingNotifications.h"
#include "tests/support/TempPlatformFolders.h"
#include "tests/support/broker/EfbGroundRig.h"
#include "tests/weather/download/RecordingWxClient.h"
#include "weather/download/WxDownloader.h"
#include "weather/store/WxDescriptorManager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace wxdltest {
namespace wxdownloadbrokertest {
namespace {

using namespace std::chrono_literals;

// Noon UTC, a whole multiple of the 5, 10 and 180 minute sample durations used below.
constexpr std::int64_t T0 = 1796904000;
const char* const kSixTiles = "21-0,21-1,21-2,21-3,21-4,21-5";

WxProductSetting product(WPDSource::Type type, int minutes, int sample) {
    WxProductSetting s;
    s.productId = type;
    s.isActive = true;
    s.minToDownload = minutes;
    s.sampleDuration = sample;
    return s;
}

// Sums tiles and fragments over every product, issue and validity, so a tile held in two frames
// counts twice. The lock is checked with EXPECT because ASSERT macros need a function returning
// void.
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
    // The delegate is set before the road connects, so that replies have a receiver from the
    // start. A failed ASSERT in here leaves connect() but not the calling test.
    void connect(groundsim::Faults faults = groundsim::Faults()) {
        ASSERT_TRUE(road.prepare(std::move(faults), 256));
        store.setNotificationManager(&notifications);
        Zava::WxDescriptorManagerParam param;
        param.dataFolder = (folders.root() / "wx").string() + "/";
        store.Init(param);

        efb.mCheckPeriodSeconds = 0.01;
        efb.setWxDelegate(&downloader);
        ASSERT_TRUE(road.connect(notifications));

        downloader.setDescriptorManager(&store);
        downloader.setClient(&requests);
    }

    // Runs after a failed ASSERT in the test body too, while all fixture members still exist, so
    // the downloader drops its pointers to the store and the client before either is destroyed.
    void TearDown() override {
        // The composition root's order: the downloader's thread, the transport, then the client.
        downloader.stop();
        road.stop();
        downloader.clearClient();
        downloader.clearDescriptorManager();
    }

    kivtest::FakeTime clock{T0};
    kivtest::TempPlatformFolders folders;
    kivtest::RecordingNotifications notifications;
    Zava::WxDescriptorManager store;
    kivtest::EfbGroundRig<> road{"kiv.wxdownload"};
    // Must stay below road, whose client it refers to, and above requests, which takes its
    // address. The downloader comes last and is therefore destroyed first.
    zuz::com::EfbClient& efb = road.client;
    RecordingWxClient requests{&efb};
    WxDownloader downloader;
};

// With 0 minutes a product yields one frame, so 3 products x 6 tiles gives 18 stored tiles. Both
// waits come first because replies arrive asynchronously.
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
    // The quotes belong to the search text, so a longer name that merely contains this one does
    // not match.
    for (const char* name : {"Lightning", "Satellite07", "Winds"}) {
        EXPECT_EQ(std::count_if(states.begin(), states.end(),
                                [name](const std::string& s) { return s.find(std::string("\"") + name + "\"") != std::string::npos; }),
                  1)
            << name;
    }
}

// A forced pass takes the favourites and leaves out the active Lightning product despite the
// coverage. Type 3 has two airports and type 7 has one, hence 3 stored entries, 2 WxState
// notifications and no Lightning in the request.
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
