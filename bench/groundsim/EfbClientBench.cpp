// Requests through the EFB client to the ground simulator and back, beside the
// bare transport round trip. The broker figures need KIV_TEST_AMQP_HOST/PORT.
#include "framework/notifications/NotificationManager.h"
#include "messaging/amqp/AmqpComAdapter.h"
#include "messaging/efb/EfbClient.h"
#include "messaging/message/Message.h"
#include "messaging/payloads/FlightRecords.h"
#include "tests/support/BenchRunOnce.h"
#include "tools/groundsim/lib/AmqpGroundService.h"
#include "tools/groundsim/lib/CollectingWxDelegate.h"
#include "tools/groundsim/lib/GroundSimulator.h"
#include "tools/groundsim/lib/LoopbackLink.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

/// Counts replies and remembers when the first and the last arrived.
class CountingDelegate final : public zuz::com::IEfbFlightsDelegate, public zuz::com::IComDelegate {
public:
    // Which override runs depends on the owner: as the client's flights delegate replies come
    // through here, as an adapter's own delegate they come through onMessage. Both end in
    // arrived() and feed one count.
    void ProcessFlightsData(zuz::com::IEfbClient*, const zuz::com::Message&) override { arrived(); }
    void onMessage(zuz::com::IAbstractComAdapter*, const zuz::com::Message&) override { arrived(); }
    void onComEvent(int, const std::string&) override {}

    // The count runs from construction and is never reset, so callers pass their running total of
    // requests, not 1. The predicate is tested before sleeping, so a reply that came before the
    // call is not missed. Returns false when the limit passes first.
    bool waitFor(std::uint64_t count, std::chrono::milliseconds limit = 30s) {
        std::unique_lock lock(mMutex);
        return mChanged.wait_for(lock, limit, [&] { return mCount >= count; });
    }

private:
    void arrived() {
        {
            std::lock_guard lock(mMutex);
            ++mCount;
        }
        // Notified after the lock is released, so that the woken waiter does not run straight into
        // a mutex still held here.
        mChanged.notify_all();
    }
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::uint64_t mCount = 0;
};

// Needs both variables; with either one unset it returns false and leaves the settings as they
// were. The routing key joins the process id and the case's key, as in "kiv.bench.4711.requests"
// for process 4711, so cases and processes running side by side use different keys.
bool brokerFromEnvironment(groundsim::BrokerSettings& broker, const std::string& key) {
    const char* host = std::getenv("KIV_TEST_AMQP_HOST");
    const char* port = std::getenv("KIV_TEST_AMQP_PORT");
    if (host == nullptr || port == nullptr) {
        return false;
    }
    broker.host = host;
    broker.port = std::atoi(port);
    broker.routingKey = "kiv.bench." + std::to_string(::getpid()) + "." + key;
    return true;
}

// Polls every 5 ms, since the connection comes up while this thread waits, and gives up with false
// after about 10 seconds.
bool waitConnected(zuz::com::AmqpComAdapter& adapter) {
    const auto end = Clock::now() + 10s;
    while (!adapter.isConnected()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

/// Client and simulator over the in-process link: the client's own cost.
void BM_ClientRequestsLoopback(benchmark::State& state) {
    CountingDelegate replies;
    groundsim::GroundSimulator simulator;
    groundsim::LoopbackLink link;
    zuz::com::EfbClient client;
    // The link is joined to both sides before either one starts, and the client has its adapter
    // and delegate before activate(), so the first request finds the whole path in place.
    link.connect(&client, &simulator);
    simulator.setComAdapter(&link.serverEnd());
    simulator.start();
    client.setComAdapter(&link.clientEnd());
    client.setFlightsDelegate(&replies);
    client.activate(zuz::ServiceProperties());
    std::uint64_t sent = 0;
    for (auto _ : state) {
        client.RequestFlights(zuz::com::RangeUpdateInfo());
        // Incremented before the wait: the first pass waits for one reply in total, the second for
        // two. Only one request is under way at a time, so the time per iteration is a round trip
        // and not a pipelined rate.
        if (!replies.waitFor(++sent)) {
            state.SkipWithError("no reply");
            // SkipWithError only marks the case as failed; a range loop already running goes on
            // unless it is left. Leaving by break also reaches the shutdown below.
            break;
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(sent));
    simulator.stop();
    client.DestroyThread();
}
// The benchmark thread sleeps in waitFor until the reply is counted, and its CPU time would leave
// that out, so wall time is measured.
BENCHMARK(BM_ClientRequestsLoopback)->UseRealTime()->Unit(benchmark::kMicrosecond);

/// One request at a time through client, broker, simulator and back.
void BM_ClientRequestsBroker(benchmark::State& state) {
    groundsim::BrokerSettings broker;
    if (!brokerFromEnvironment(broker, "requests")) {
        state.SkipWithError("KIV_TEST_AMQP_HOST/PORT not set");
        return;
    }
    CountingDelegate replies;
    groundsim::AmqpGroundService ground(broker);
    zuz::NotificationManager notifications;
    zuz::com::EfbClient client;
    zuz::com::AmqpComAdapter adapter;
    // The manager and the delegate are set before activate(), so neither is missing once the
    // adapter starts to connect.
    adapter.setNotificationManager(&notifications);
    adapter.setDelegate(&client);
    zuz::ServiceProperties props = groundsim::clientAdapterProperties(broker);
    adapter.activate(&props);
    // The ground service has to be up and the adapter connected before the timed loop, or the
    // first iteration would include connection set-up. If start() fails, the wait for the
    // connection is not entered.
    if (!ground.start() || !waitConnected(adapter)) {
        state.SkipWithError("broker not reachable");
        return;
    }
    client.setComAdapter(&adapter);
    client.setFlightsDelegate(&replies);
    client.activate(zuz::ServiceProperties());
    std::uint64_t sent = 0;
    for (auto _ : state) {
        client.RequestFlights(zuz::com::RangeUpdateInfo());
        if (!replies.waitFor(++sent)) {
            state.SkipWithError("no reply");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(sent));
    adapter.deactivate();
    ground.stop();
    client.DestroyThread();
}
// A fixed iteration count keeps the library from calling the function again with growing counts to
// fill its minimum time; every such call would set up the broker connections afresh.
BENCHMARK(BM_ClientRequestsBroker)->UseRealTime()->Iterations(kivbench::iterations(20))->Unit(benchmark::kMillisecond);

/// The bare transport: an adapter's request answered by the simulator, without the client.
void BM_TransportRoundTripBroker(benchmark::State& state) {
    groundsim::BrokerSettings broker;
    if (!brokerFromEnvironment(broker, "bare")) {
        state.SkipWithError("KIV_TEST_AMQP_HOST/PORT not set");
        return;
    }
    CountingDelegate replies;
    groundsim::AmqpGroundService ground(broker);
    zuz::NotificationManager notifications;
    zuz::com::AmqpComAdapter adapter;
    adapter.setNotificationManager(&notifications);
    // The counting delegate sits directly on the adapter, where the client sits in
    // BM_ClientRequestsBroker. Set beside that case's figure, this one shows roughly what the
    // client adds.
    adapter.setDelegate(&replies);
    zuz::ServiceProperties props = groundsim::clientAdapterProperties(broker);
    adapter.activate(&props);
    if (!ground.start() || !waitConnected(adapter)) {
        state.SkipWithError("broker not reachable");
        return;
    }
    std::uint64_t sent = 0;
    for (auto _ : state) {
        // Built inside the loop, so making the message is part of the measured time, though small
        // beside a trip through the broker.
        zuz::com::Message request(30, std::string("{}"), nullptr, false);
        adapter.PublishMessage(request);
        if (!replies.waitFor(++sent)) {
            state.SkipWithError("no reply");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(sent));
    adapter.deactivate();
    ground.stop();
}
BENCHMARK(BM_TransportRoundTripBroker)->UseRealTime()->Iterations(kivbench::iterations(20))->Unit(benchmark::kMillisecond);

/// 19 products of 96 tiles of 10 KB (two tiles when run once), one frame each: time from
/// the first weather reply to the last, as the client hands them to the weather delegate.
void BM_WeatherFirstToLastReplyBroker(benchmark::State& state) {
    groundsim::BrokerSettings broker;
    if (!brokerFromEnvironment(broker, "weather")) {
        state.SkipWithError("KIV_TEST_AMQP_HOST/PORT not set");
        return;
    }
    constexpr int kProducts = 19;
    // A full run asks for 19 * 96 = 1,824 tiles in each iteration, a single run for 19 * 2 = 38.
    const int tiles = kivbench::runOnce() ? 2 : 96;
    groundsim::AmqpGroundService ground(broker, groundsim::Faults(), 10 * 1024);
    // Two managers keep the adapter's notifications away from the client's; the listeners below
    // are registered on the client's only.
    zuz::NotificationManager adapterNotifications;
    zuz::NotificationManager clientNotifications;
    zuz::com::AmqpComAdapter adapter;
    adapter.setNotificationManager(&adapterNotifications);
    zuz::com::EfbClient client;
    adapter.setDelegate(&client);
    zuz::ServiceProperties props = groundsim::clientAdapterProperties(broker);
    adapter.activate(&props);
    if (!ground.start() || !waitConnected(adapter)) {
        state.SkipWithError("broker not reachable");
        return;
    }
    // Times of the first and the last progress step on the processing thread.
    std::mutex mutex;
    // The mutex guards steps, first and last, which the listeners write while the benchmark thread
    // resets and reads them.
    std::condition_variable done;
    Clock::time_point first;
    Clock::time_point last;
    int steps = 0;
    // Registered before the client is given this manager, so no step is missed. The first step
    // after a reset sets both times, later ones move only the last: 19 steps span 18 gaps.
    clientNotifications.registerListener("WxDownload progress", [&](const std::string&, const std::string& content) {
        if (content.empty() || content == "0") return;  // registration and the final reset
        std::lock_guard lock(mutex);
        const auto now = Clock::now();
        if (steps++ == 0) first = now;
        last = now;
    });
    // Only wakes the waiter and records nothing. The decision lies in the wait's predicate, which
    // counts steps, so a "done" that comes with fewer than 19 steps leaves the wait running.
    clientNotifications.registerListener("WxDownload done", [&](const std::string&, const std::string&) {
        std::lock_guard lock(mutex);
        done.notify_all();
    });
    groundsim::CollectingWxDelegate weather;
    client.setComAdapter(&adapter);
    client.setNotificationManager(&clientNotifications);
    client.setWxDelegate(&weather);
    client.activate(zuz::ServiceProperties());

    WxDescriptor request;
    const std::int64_t issue = 1796904000;
    for (int p = 0; p < kProducts; ++p) {
        // Each product gets one frame, under a single issue and a range from the issue to 300
        // later.
        WxFrame& frame = request["Product" + std::to_string(p)][WxTimeRange(issue)][WxTimeRange(issue, issue + 300)];
        for (int t = 0; t < tiles; ++t) {
            // The tile number goes before the dash and the product number after it: tile 5 of
            // product 3 is "25-3". No key therefore occurs in two products.
            frame.tiles["2" + std::to_string(t) + "-" + std::to_string(p)] = WxTileEntry();
        }
    }
    // The range loop counts its iterations apart from state.iterations(), which stays 0 inside it.
    int run = 0;
    for (auto _ : state) {
        ++run;
        // The lock covers only the reset. It must be free again before the request, because the
        // listeners take the same mutex and would otherwise be held up, along with the thread that
        // notifies them.
        std::unique_lock lock(mutex);
        steps = 0;
        lock.unlock();
        // Every run asks for the same tiles: left collected, the client's periodic check would
        // find nothing missing and end the request before its replies.
        weather.clear();
        client.RequestWeatherData(request, "frame");
        lock.lock();
        // The lock is held again from here to the end of the iteration, so the two times are read
        // below without a listener changing them. The wait gives up after 60 seconds, and the
        // message then tells how many products came.
        if (!done.wait_for(lock, 60s, [&] { return steps >= kProducts; })) {
            const std::string why = "the download did not complete: " + std::to_string(steps) + " of " +
                                    std::to_string(kProducts) + " products in iteration " + std::to_string(run);
            state.SkipWithError(why.c_str());
            break;
        }
        // Reports the span between the progress steps instead of the loop's own time, so sending
        // the request and waiting for the first reply are left out.
        state.SetIterationTime(std::chrono::duration<double>(last - first).count());
    }
    state.counters["tiles"] = kProducts * tiles;
    adapter.deactivate();
    ground.stop();
    // Must run before the locals go out of scope: the weather delegate is declared after the
    // client and is therefore destroyed before it, while the client still holds its address.
    client.DestroyThread();
}
// UseManualTime makes the library take the value given to SetIterationTime; without it the
// reported time would be that of the whole loop body.
BENCHMARK(BM_WeatherFirstToLastReplyBroker)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kivbench::iterations(5));

}  // namespace
