// Successive download passes through the real test broker and the ground-service
// simulator: what one pass stores must spare the next pass from asking again.
// WxDownloader -> EfbClient -> AmqpComAdapter -> broker -> groundsim -> broker
// -> EfbClient -> WxDownloader -> WxDescriptorManager.
#include "tests/support/Eventually.h"
#include "tests/support/broker/EfbGroundRig.h"
#include "tests/weather/download/WxDownloaderFixture.h"

#include <gtest/gtest.h>

namespace wxdltest {
namespace wxdownloadgroundpassestest {
namespace {

using namespace std::chrono_literals;

/// The downloader with its real store, talking to groundsim over the test broker.
class WxDownloadGroundPassesTest : public WxDownloaderTest {
protected:
    void connect(groundsim::Faults faults = groundsim::Faults()) {
        ASSERT_TRUE(road.prepare(std::move(faults), 256));
        efb.mCheckPeriodSeconds = 0.01;
        efb.setWxDelegate(&downloader);
        ASSERT_TRUE(road.connect(notifications));

        bindStore();
        downloader.setClient(&requests);
        downloader.setCoverage("21-0,21-1,21-2,21-3,21-4,21-5");
    }

    void TearDown() override {
        // The composition root's order: the downloader's thread, the transport, then the client.
        downloader.stop();
        road.stop();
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

    kivtest::EfbGroundRig<> road{"kiv.wxpasses"};
    zuz::com::EfbClient& efb = road.client;
    RecordingWxClient requests{&efb};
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
    EXPECT_EQ(road.ground->simulator().requestsSeen(), 1u);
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
    EXPECT_EQ(road.ground->simulator().requestsSeen(), 2u);
}

}  // namespace
}  // namespace wxdownloadgroundpassestest
}  // namespace wxdltest
