// Folding a flight's status notifications into its EFB states, as every dispatcher flight-list
// reply does for each flight: a real flight's few EFBs, beside one flight whose batches each name
// another user, as many as a reply may hold (the bound on its states and notifications). Compare
// the rows per batch: a folding that looks each batch's user up among all users so far costs some
// thousand times more per batch in the second, where one by key costs a few times more (memory).

#include "messaging/payloads/PayloadBounds.h"
#include "services/dispatcher/AircraftsAndFlights.h"

#include <benchmark/benchmark.h>

#include <list>
#include <string>

namespace {

using zuz::com::AocEfbStateNotification;

/// `users` batches, each of another user with one notification, and then the same again.
std::list<StatusNotificationEntry> batchesOf(std::size_t users) {
    std::list<StatusNotificationEntry> batches;
    for (int round = 0; round < 2; ++round) {
        for (std::size_t user = 0; user < users; ++user) {
            StatusNotificationEntry batch;
            batch.id = "efb-user-" + std::to_string(user);
            batch.notifications.emplace_back("dispatch", "", "F", 0, static_cast<std::int64_t>(round * users + user));
            batches.push_back(std::move(batch));
        }
    }
    return batches;
}

void fold(benchmark::State& state, const std::list<StatusNotificationEntry>& batches) {
    const FlightEntry entry;
    std::list<EfbStateEntry> states;
    for (auto _ : state) {
        flight::AircraftsAndFlights::updateEfbsState(entry, batches, states);
        benchmark::DoNotOptimize(states);
    }
    state.counters["batches"] = static_cast<double>(batches.size());
    state.counters["per_batch"] =
        benchmark::Counter(static_cast<double>(batches.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_EfbStateFoldingRealFlight(benchmark::State& state) {
    static const std::list<StatusNotificationEntry> batches = batchesOf(4);
    fold(state, batches);
}
BENCHMARK(BM_EfbStateFoldingRealFlight)->Unit(benchmark::kMicrosecond);

// Each batch is one state list with one notification: two count against the bound.
void BM_EfbStateFoldingMostUsers(benchmark::State& state) {
    static const std::list<StatusNotificationEntry> batches = batchesOf(zuz::com::PayloadBounds::maxFlightStates / 4);
    fold(state, batches);
}
BENCHMARK(BM_EfbStateFoldingMostUsers)->Unit(benchmark::kMillisecond);

}  // namespace
