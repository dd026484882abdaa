// Holding the aircraft states made through a long refusal and trying them again: eleven minutes of a state every
// 2 s of three kinds, as a crew's EFB makes them, beside a thousand kinds (some ten times the kinds an EFB
// reports: its plan, profile, dispatch and briefing, and one per weather product), each made four times.
// What is held (held_states) stays the number of kinds, not the number of states made, however long the refusal;
// a try carries every kind held, so per state made the second row costs about the kinds held times the first.

#include "messaging/efb/RefusedStates.h"

#include "tests/support/BenchRunOnce.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

constexpr std::int64_t kStart = 1796904000;

/// `made` states, one at a time, of `kinds` kinds in turn, held through a refusal and tried every five seconds.
void holdThroughARefusal(benchmark::State& state, std::size_t made, std::size_t kinds) {
    std::size_t held = 0;
    for (auto _ : state) {
        zuz::com::RefusedStates refused;
        zuz::com::StampedStates first{{zuz::com::AocEfbStateNotification("fplan", "k0", "0", kStart, kStart),
                                       refused.nextStamp()}};
        refused.goesOut(first);
        refused.refused(first, kStart);
        for (std::size_t i = 1; i < made; ++i) {
            const std::int64_t now = kStart + static_cast<std::int64_t>(i) * 2;
            zuz::com::StampedStates one{
                {zuz::com::AocEfbStateNotification("fplan", "k" + std::to_string(i % kinds), std::to_string(i),
                                                    kStart, kStart),
                 refused.nextStamp()}};
            refused.hold(one, now);
            if (refused.due(now)) {
                held = refused.heldCount();
                refused.tryStarts(now);
                const zuz::com::StampedStates tried = refused.takeForTry();
                refused.goesOut(tried);
                refused.refused(tried, now);
            }
        }
        benchmark::DoNotOptimize(refused);
    }
    state.counters["held_states"] = static_cast<double>(held);
    state.counters["per_state"] = benchmark::Counter(static_cast<double>(made),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void BM_RefusedStatesCrewRefusal(benchmark::State& state) {
    holdThroughARefusal(state, 330, 3);
}
BENCHMARK(BM_RefusedStatesCrewRefusal)->Unit(benchmark::kMicrosecond);

void BM_RefusedStatesManyKinds(benchmark::State& state) {
    // Among the tests a tenth of the kinds: the case completes in a fraction of the time.
    const std::size_t kinds = kivbench::runOnce() ? 100 : 1000;
    holdThroughARefusal(state, 4 * kinds, kinds);
}
BENCHMARK(BM_RefusedStatesManyKinds)->Unit(benchmark::kMillisecond);

}  // namespace
