// Reading a ConRad tile's aircraft report: a real one, and a file of brackets at the reader's
// size limit (1 MB), which is refused.

#include "weather/convective/RadarArpts.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

void parseReport(benchmark::State& state, const std::string& text, bool expected) {
    for (auto _ : state) {
        TextProductInfo record;
        if (RadarArpts::parseAircraft(text, record) != expected) {
            state.SkipWithError("unexpected parse result");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_RadarAircraftReadsAReport(benchmark::State& state) {
    parseReport(state,
                R"({"aircraft":{"lat":45.25,"lon":-7.5,"heading":270,"tail":"D-ABCD","issue_time":"20261210T115500"}})",
                true);
}
BENCHMARK(BM_RadarAircraftReadsAReport)->Unit(benchmark::kMicrosecond);

void BM_RadarAircraftRefusesDeepNesting(benchmark::State& state) {
    parseReport(state, std::string(1024 * 1024, '['), false);
}
BENCHMARK(BM_RadarAircraftRefusesDeepNesting)->Unit(benchmark::kMillisecond);

}  // namespace
