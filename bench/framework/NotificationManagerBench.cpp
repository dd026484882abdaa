#include "framework/notifications/NotificationManager.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Notifications per second through one listener, the shape of every service's
// "Connection" or "WxDownload progress" post.
void BM_NotifyOneListener(benchmark::State& state) {
    zuz::NotificationManager manager;
    long long received = 0;
    manager.registerListener("WxDownload progress",
                             [&received](const std::string&, const std::string& content) { received += content.size(); });
    const std::string type = "WxDownload progress";
    const std::string content = "42";
    for (auto _ : state) {
        benchmark::DoNotOptimize(manager.notify(type, content));
    }
    benchmark::DoNotOptimize(received);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NotifyOneListener);

// The same name among many registered names: the look-up is an ordered map.
void BM_NotifyOneListenerAmongManyNames(benchmark::State& state) {
    zuz::NotificationManager manager;
    for (int i = 0; i < state.range(0); ++i) {
        manager.registerListener("Name " + std::to_string(i), [](const std::string&, const std::string&) {});
    }
    long long received = 0;
    manager.registerListener("WxDownload progress",
                             [&received](const std::string&, const std::string&) { ++received; });
    const std::string type = "WxDownload progress";
    for (auto _ : state) {
        benchmark::DoNotOptimize(manager.notify(type, ""));
    }
    benchmark::DoNotOptimize(received);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NotifyOneListenerAmongManyNames)->Arg(32)->Arg(1024);

}  // namespace
