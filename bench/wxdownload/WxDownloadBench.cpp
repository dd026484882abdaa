// Building the weather request, and a whole download through the broker and the
// ground simulator into the store beside the bare EFB-client round trip, each from the
// simulator's first answer. The broker figures need KIV_TEST_AMQP_HOST/PORT.
#include "framework/notifications/NotificationManager.h"
#include "messaging/amqp/AmqpComAdapter.h"
#include "messaging/efb/EfbClient.h"
#include "tests/support/BenchRunOnce.h"
#include "tests/support/FakeTime.h"
#include "tests/support/RecordingNotifications.h"
#include "tests/support/TempPlatformFolders.h"
#include "tools/groundsim/lib/AmqpGroundService.h"
#include "tools/groundsim/lib/CollectingWxDelegate.h"
#include "weather/download/WxDownloader.h"
#include "weather/store/WxDescriptorManager.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t kStart = 1796904000;
/// Every source but CB nowcast and ConRad, which are never asked for.
constexpr std::size_t kRequestedSources = 17;

/// The tiles asked for: all 96, or, when run once, one in each radar source's region (Europe, the
/// United States, Japan, Australia), so that every source has data.
std::vector<std::string> tileIds() {
    if (kivbench::runOnce()) {
        return {"26-5", "25-3", "25-10", "22-10"};
    }
    std::vector<std::string> tiles;
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 12; ++column) {
            tiles.push_back("2" + std::to_string(row) + "-" + std::to_string(column));
        }
    }
    return tiles;
}

std::string allTiles() {
    std::string tiles;
    for (const std::string& tile : tileIds()) {
        tiles += tile + ",";
    }
    return tiles;
}

/// All 19 sources active over the given span, 15 minutes apart, over all tiles.
void configure(WxDownloader& downloader, int minutes) {
    std::vector<WxProductSetting> products;
    for (WPDSource::Type type = 0; type < WxProductCatalogue::rowCount; ++type) {
        products.push_back(WxProductSetting{type, true, minutes, 15, 0, 0});
    }
    downloader.setProducts(products);
    downloader.setCoverage(allTiles());
}

void BM_BuildRequestAllSources(benchmark::State& state) {
    const kivtest::FakeTime clock{kStart};
    WxDownloader downloader;
    configure(downloader, static_cast<int>(state.range(0)));
    std::size_t frames = 0;
    for (auto _ : state) {
        const WxDescriptorSet request = downloader.buildRequest(false);
        frames = request.countFrames();
        benchmark::DoNotOptimize(frames);
    }
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_BuildRequestAllSources)->Arg(0)->Arg(-180)->Unit(benchmark::kMicrosecond);

bool brokerFromEnvironment(groundsim::BrokerSettings& broker, const std::string& key) {
    const char* host = std::getenv("KIV_TEST_AMQP_HOST");
    const char* port = std::getenv("KIV_TEST_AMQP_PORT");
    if (host == nullptr || port == nullptr) {
        return false;
    }
    broker.host = host;
    broker.port = std::atoi(port);
    broker.routingKey = "kiv.bench.wxdownload." + std::to_string(::getpid()) + "." + key;
    return true;
}

/// The simulator models the weather of every tile before it sends its first answer, which takes
/// longer than the download itself: the figures are timed from the first answer, and the wait
/// for it is counted apart. Waits for the first progress step of an answer after the given
/// number of progress notifications; false at the limit.
bool waitForFirstAnswer(kivtest::RecordingNotifications& notifications, std::size_t seen,
                        std::chrono::seconds limit) {
    for (std::size_t wanted = seen + 1;; ++wanted) {
        if (!notifications.waitFor("WxDownload progress", wanted, limit)) {
            return false;
        }
        std::size_t progress = 0;
        for (const auto& [type, content] : notifications.entries()) {
            if (type == "WxDownload progress" && ++progress == wanted) {
                // A request's start reports 0 and the end of all requests an empty text.
                if (!content.empty() && content != "0") {
                    return true;
                }
                break;
            }
        }
    }
}

/// Long enough for the simulator's weather of 1,632 tiles on a loaded machine.
const std::chrono::seconds kDownloadLimit = kivbench::runOnce() ? 60s : 300s;

/// The simulator and a connected client adapter on the broker.
struct BrokerRoad {
    explicit BrokerRoad(const groundsim::BrokerSettings& broker) : ground(broker, groundsim::Faults(), 1024) {
        adapter.setNotificationManager(&adapterNotifications);
        adapter.setDelegate(&client);
        zuz::ServiceProperties props = groundsim::clientAdapterProperties(broker);
        adapter.activate(&props);
    }
    ~BrokerRoad() {
        adapter.deactivate();
        ground.stop();
        client.DestroyThread();
    }
    bool connected() {
        if (!ground.start()) {
            return false;
        }
        const auto end = Clock::now() + 10s;
        while (!adapter.isConnected()) {
            if (Clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(5ms);
        }
        client.setComAdapter(&adapter);
        return true;
    }

    groundsim::AmqpGroundService ground;
    zuz::NotificationManager adapterNotifications;
    zuz::com::EfbClient client;
    zuz::com::AmqpComAdapter adapter;
};

/// From Download to the last "WxState" of a request for all sources, one frame each,
/// over 96 tiles: the downloader, client, broker, simulator and the store together.
void BM_DownloadToLastWxStateBroker(benchmark::State& state) {
    groundsim::BrokerSettings broker;
    if (!brokerFromEnvironment(broker, "download")) {
        state.SkipWithError("KIV_TEST_AMQP_HOST/PORT not set");
        return;
    }
    kivtest::FakeTime clock{kStart};
    const kivtest::TempPlatformFolders folders;
    kivtest::RecordingNotifications notifications;
    Zava::WxDescriptorManager store;
    store.setNotificationManager(&notifications);
    Zava::WxDescriptorManagerParam param;
    param.dataFolder = (folders.root() / "wx").string() + "/";
    store.Init(param);
    auto road = std::make_unique<BrokerRoad>(broker);
    if (!road->connected()) {
        state.SkipWithError("broker not reachable");
        return;
    }
    WxDownloader downloader;
    road->client.setNotificationManager(&notifications);
    road->client.setWxDelegate(&downloader);
    road->client.activate(zuz::ServiceProperties());
    downloader.setDescriptorManager(&store);
    downloader.setClient(&road->client);
    configure(downloader, 0);

    std::size_t expected = 0;
    double answerSeconds = 0.0;
    for (auto _ : state) {
        // Three hours on each time, so that nothing asked for is stored yet: the forecasts come in
        // frames of three hours, and a frame already stored is rightly not fetched again.
        clock.advance(10800);
        expected += kRequestedSources;
        const std::size_t progress = notifications.count("WxDownload progress");
        const auto asked = Clock::now();
        downloader.Download(false);
        const bool answered = waitForFirstAnswer(notifications, progress, kDownloadLimit);
        const auto begin = Clock::now();
        if (!answered || !notifications.waitFor("WxState", expected, kDownloadLimit)) {
            const std::string why = "the download did not complete: " + std::to_string(notifications.count("WxState")) +
                                    " WxState, " + std::to_string(notifications.count("WxDownload error")) + " errors, " +
                                    std::to_string(notifications.count("WxDownload progress")) + " progress";
            state.SkipWithError(why.c_str());
            break;
        }
        const auto end = Clock::now();
        answerSeconds += std::chrono::duration<double>(begin - asked).count();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    }
    state.counters["tiles"] = static_cast<double>(kRequestedSources * tileIds().size());
    state.counters["first_answer_s"] = benchmark::Counter(answerSeconds, benchmark::Counter::kAvgIterations);
    downloader.stop();
    road.reset();
    downloader.clearClient();
    downloader.clearDescriptorManager();
}
BENCHMARK(BM_DownloadToLastWxStateBroker)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kivbench::iterations(3));

/// The same request straight through the EFB client to the simulator and back,
/// without the downloader and the store.
void BM_EfbClientWeatherRoundTripBroker(benchmark::State& state) {
    groundsim::BrokerSettings broker;
    if (!brokerFromEnvironment(broker, "client")) {
        state.SkipWithError("KIV_TEST_AMQP_HOST/PORT not set");
        return;
    }
    kivtest::FakeTime clock{kStart};
    kivtest::RecordingNotifications notifications;
    groundsim::CollectingWxDelegate weather;
    auto road = std::make_unique<BrokerRoad>(broker);
    if (!road->connected()) {
        state.SkipWithError("broker not reachable");
        return;
    }
    road->client.setNotificationManager(&notifications);
    road->client.setWxDelegate(&weather);
    road->client.activate(zuz::ServiceProperties());
    WxDownloader requests;
    configure(requests, 0);
    const WxDescriptorSet request = requests.buildRequest(false);

    std::size_t done = 0;
    double answerSeconds = 0.0;
    for (auto _ : state) {
        const std::size_t progress = notifications.count("WxDownload progress");
        const auto asked = Clock::now();
        road->client.RequestWeatherData(request, "frame");
        const bool answered = waitForFirstAnswer(notifications, progress, kDownloadLimit);
        const auto begin = Clock::now();
        if (!answered || !notifications.waitFor("WxDownload done", ++done, kDownloadLimit)) {
            state.SkipWithError("the download did not complete");
            break;
        }
        const auto end = Clock::now();
        answerSeconds += std::chrono::duration<double>(begin - asked).count();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    }
    state.counters["tiles"] = static_cast<double>(kRequestedSources * tileIds().size());
    state.counters["first_answer_s"] = benchmark::Counter(answerSeconds, benchmark::Counter::kAvgIterations);
    road.reset();
}
BENCHMARK(BM_EfbClientWeatherRoundTripBroker)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kivbench::iterations(3));

}  // namespace
