#include "messaging/payloads/WxDescriptorCodec.h"
#include "weather/records/WxProductCatalogue.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// 19 products x 4 frames x 96 tiles, as a full "Descriptor.json" of every source.
std::string fullDescriptorText() {
    constexpr std::int64_t kIssue = 1700000000;
    WxDescriptor descriptor;
    for (const auto& source : WxProductCatalogue::rows()) {
        WxIssue issue;
        for (int frameIndex = 0; frameIndex < 4; ++frameIndex) {
            WxFrame frame;
            for (int row = 0; row < 8; ++row) {
                for (int column = 0; column < 12; ++column) {
                    const std::string id = "2" + std::to_string(row) + "-" + std::to_string(column);
                    frame.mergeTile(id, WxTileEntry(source.downloadName + "_" + id + "_" + std::to_string(frameIndex) + ".wdp",
                                                    "data/" + source.downloadName, id + ".desc", "desc/" + source.downloadName));
                }
            }
            issue.mergeFrame(WxTimeRange(kIssue + frameIndex * 900, kIssue + (frameIndex + 1) * 900), frame);
        }
        WxProductIssues issues;
        issues.mergeIssue(WxTimeRange(kIssue), issue, source.downloadName);
        descriptor.mergeProduct(source.downloadName, issues);
    }
    zuz::com::JsonDocument document;
    document.SetObject();
    zuz::com::EncodeWxDescriptor(descriptor, document);
    return zuz::com::JsonToString(document);
}

void decodeWxDescriptorBench(benchmark::State& state) {
    const std::string text = fullDescriptorText();
    for (auto _ : state) {
        WxDescriptor descriptor;
        benchmark::DoNotOptimize(zuz::com::DecodeWxDescriptor(text, descriptor));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

}  // namespace

BENCHMARK(decodeWxDescriptorBench)->Unit(benchmark::kMillisecond);
