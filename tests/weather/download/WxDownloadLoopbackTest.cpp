// A weather download through the real EFB client, answered in process the way the
// ground service answers: every frame valid for five minutes from its time, so
// that the store can tell on the next pass what it already holds.
#include "messaging/efb/EfbClient.h"
#include "messaging/payloads/WxDescriptorCodec.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeComAdapter.h"
#include "tests/weather/download/WxDownloaderFixture.h"
#include "weather/products/Grid2D_01.h"

#include <algorithm>
#include <atomic>
#include <set>

namespace wxdltest {
namespace wxdownloadloopbacktest {
namespace {

using namespace std::chrono_literals;

constexpr std::int64_t kFrameSeconds = 300;

/// The ground service's answers to weather requests, one package per frame; the
/// replies numbered in `drop` (from 1) are never sent.
class FaithfulGround {
public:
    FaithfulGround(zuz::com::EfbClient& client, kivtest::FakeComAdapter& adapter) : mClient(client), mAdapter(adapter) {}

    void answer(const zuz::com::Message& request) {
        if (request.mMessageType != 6) {
            return;
        }
        WxDescriptor wanted;
        zuz::com::DecodeWxDescriptor(request.getPayloadText(), wanted);
        for (const auto& [product, issues] : wanted) {
            for (const auto& [key, issue] : issues) {
                for (const auto& [validity, frame] : issue) {
                    if (drop.count(++mReplies) != 0) {
                        continue;
                    }
                    zuz::com::Message reply(7, package(product, validity, frame), nullptr, true);
                    reply.mCorrelationId = request.mCorrelationId;
                    mClient.onMessage(&mAdapter, reply);
                }
            }
        }
    }

    std::set<int> drop;

private:
    static std::string package(const std::string& product, const WxTimeRange& validity, const WxFrame& frame) {
        // A frame asked for at one moment comes back with the span it is valid for.
        const std::int64_t to = validity.start == validity.end ? validity.start + kFrameSeconds : validity.end;
        kivtest::WxPackageBuilder builder;
        for (const auto& [id, entry] : frame.tiles) {
            builder.tile(product, validity.start, validity.start, to, {id, product + " " + id, false, "", "", ""});
        }
        for (const auto& [id, entry] : frame.fragments) {
            builder.fragment(product, validity.start, validity.start, to, {id, product + " " + id, false, "", "", ""});
        }
        return builder.bytes();
    }

    zuz::com::EfbClient& mClient;
    kivtest::FakeComAdapter& mAdapter;
    int mReplies = 0;
};

class WxDownloadLoopbackTest : public WxDownloaderTest {
protected:
    WxDownloadLoopbackTest() {
        adapter.setOnPublish([this](const zuz::com::Message& message) { ground.answer(message); });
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
    ~WxDownloadLoopbackTest() override {
        downloader.stop();
        efb.DestroyThread();
    }

    std::size_t storedTiles() {
        std::size_t count = 0;
        EXPECT_EQ(store.lock(), 0);
        for (const auto& [product, issues] : store.getStore()) {
            for (const auto& [key, issue] : issues) {
                for (const auto& [validity, frame] : issue) {
                    count += frame.tiles.size();
                }
            }
        }
        store.unlock();
        return count;
    }

    kivtest::FakeComAdapter adapter;
    zuz::com::EfbClient efb;
    FaithfulGround ground{efb, adapter};
    RecordingWxClient requests{&efb};
};

TEST_F(WxDownloadLoopbackTest, NextPassAsksForNothingOnceEverythingIsStored) {
    downloader.setProducts({product(4, true, 0, 5), product(5, true, 0, 10), product(9, true, 0, 180)});
    downloader.Download(false);
    ASSERT_TRUE(notifications.waitFor("WxDownload done", 1));
    ASSERT_TRUE(notifications.waitFor("WxState", 3));
    EXPECT_EQ(storedTiles(), 18u);

    downloader.setFetchInterval(10ms);
    downloader.start();
    ASSERT_TRUE(requests.waitFor(2));
    EXPECT_TRUE(requests.requests()[1].descriptor.empty());
    ASSERT_TRUE(notifications.waitFor("WxDownload suppress", 1));
    EXPECT_EQ(adapter.published().size(), 1u);
}

TEST_F(WxDownloadLoopbackTest, DroppedReplyIsAskedForAgainOnTheNextPass) {
    ground.drop = {2};
    // Three frames, five minutes apart, of six tiles.
    downloader.setProducts({product(4, true, -10, 5)});
    downloader.Download(false);
    ASSERT_TRUE(notifications.waitFor("WxState", 2));
    ASSERT_TRUE(requests.waitFor(1));
    const auto first = describe(requests.requests()[0].descriptor, T0);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(storedTiles(), 12u);

    downloader.Download(false);
    ASSERT_TRUE(requests.waitFor(2));
    EXPECT_EQ(describe(requests.requests()[1].descriptor, T0), std::vector<std::string>{first[1]});
    ASSERT_TRUE(notifications.waitFor("WxState", 3));
    EXPECT_EQ(storedTiles(), 18u);
    // The first request is complete now: the client lets it go at its next check.
    clock.advance(1);
    EXPECT_TRUE(kivtest::eventually([&] { return efb.pendingCount() == 0; }));
}

TEST_F(WxDownloadLoopbackTest, AfterTheAreaGrowsEveryTileShowsAFrameThatHoldsItOrIsAskedForAgain) {
    // The satellite, one frame a pass. The area grows after the first pass: the store holds the first tiles,
    // so the second pass asks for the new ones only, at its own time, and from then on the two groups of tiles
    // have frames of different times.
    downloader.setProducts({product(5, true, 0, 10)});
    downloader.setCoverage("21-0,21-1,21-2");
    const std::vector<std::string> tiles{"21-0", "21-1", "21-2", "21-3", "21-4", "21-5"};
    CGrid2D_01 satellite(&store, 5);
    constexpr std::int64_t kTolerance = 1800;  // the satellite's sample validity

    const auto held = [&](const std::string& tile) {
        const std::int64_t now = clock.now();
        return store.containsTile("Satellite07", now, now, tile[3] - '0', tile[1] - '0');
    };
    const auto shown = [&](const std::string& tile) {
        return satellite.hasCurrentTileData(tile[3] - '0', tile[1] - '0');
    };
    // Passes at the steps of a crew's updates, after a cut and a late re-ask.
    const std::int64_t steps[] = {0, 97, 223, 100, 200, 300};
    for (std::size_t pass = 0; pass < std::size(steps); ++pass) {
        clock.advance(steps[pass]);
        SCOPED_TRACE("pass " + std::to_string(pass + 1) + " at T0+" + std::to_string(clock.now() - T0));
        if (pass == 1) {
            downloader.setCoverage("21-0,21-1,21-2,21-3,21-4,21-5");
        }
        std::set<std::string> notHeld;
        for (const std::string& tile : tiles) {
            if (!held(tile) && (pass > 0 || tile < "21-3")) notHeld.insert(tile);
        }
        downloader.Download(false);
        ASSERT_TRUE(requests.waitFor(pass + 1));
        std::set<std::string> asked;
        const WxDescriptor request = requests.requests()[pass].descriptor;
        for (const auto& [product, issues] : request) {
            for (const auto& [key, issue] : issues) {
                for (const auto& [validity, frame] : issue) {
                    for (const auto& [id, entry] : frame.tiles) asked.insert(id);
                }
            }
        }
        // What no frame of the moment holds is asked for again.
        EXPECT_TRUE(std::includes(asked.begin(), asked.end(), notHeld.begin(), notHeld.end()))
            << ::testing::PrintToString(notHeld) << " not held, asked " << ::testing::PrintToString(asked);
        // The replies are stored on the client's thread: the next pass looks at the store once they are all in.
        EXPECT_TRUE(kivtest::eventually([&] { return std::all_of(asked.begin(), asked.end(), held); }))
            << "the replies to " << ::testing::PrintToString(asked) << " are stored";
        // Once the replies are in, every tile of the area is shown.
        EXPECT_TRUE(kivtest::eventually([&] {
            satellite.setTimeWindow(clock.now(), kTolerance, kTolerance);
            return std::all_of(tiles.begin(), tiles.end(),
                               [&](const std::string& tile) { return (pass == 0 && tile >= "21-3") || shown(tile); });
        })) << "a tile of the area is shown as missing";
    }
}

}  // namespace
}  // namespace wxdownloadloopbacktest
}  // namespace wxdltest
