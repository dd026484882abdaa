// Reading the meta block in front of a received ACARS message's payload: a real block of the
// keys the adapter writes, and 4 MB of nesting after its first key, which stops the reader.

#include "messaging/acars/AcarsMsgParser.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>

namespace {

void readMeta(benchmark::State& state, const std::string& text, std::size_t entries) {
    const zuz::com::AcarsMsgParser parser;
    for (auto _ : state) {
        std::string body = text;
        std::map<std::string, std::string> meta;
        parser.parseMeta(body, meta);
        if (meta.size() != entries) {
            state.SkipWithError("unexpected meta entries");
            return;
        }
        benchmark::DoNotOptimize(body);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_AcarsMetaReadsARealBlock(benchmark::State& state) {
    readMeta(state, R"({"username":"pilot@example.org","cid":"0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"})" +
                        std::string(4096, 'P'),
             2);
}
BENCHMARK(BM_AcarsMetaReadsARealBlock)->Unit(benchmark::kMicrosecond);

void BM_AcarsMetaStopsAtDeepNesting(benchmark::State& state) {
    readMeta(state, R"({"username":"u","a":)" + std::string(4 * 1024 * 1024, '['), 1);
}
BENCHMARK(BM_AcarsMetaStopsAtDeepNesting)->Unit(benchmark::kMillisecond);

}  // namespace
