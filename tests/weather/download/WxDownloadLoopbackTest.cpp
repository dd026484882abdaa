// A weather download through the real EFB client, answered in process the way the
// ground service answers: every frame valid for five minutes from its time, so
// that the store can tell on the next pass what it already holds.
#include "messaging/efb/EfbClient.h"
#include "messaging/payloads/WxDescriptorCodec.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeComAdapter.h"
#include "tests/weather/download/WxDownloaderFixture.h"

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

}  // namespace
}  // namespace wxdownloadloopbacktest
}  // namespace wxdltest
