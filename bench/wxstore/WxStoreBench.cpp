// Storing a full weather package (19 products x 96 tiles x 4 frames of 10 KB tiles) and
// rebuilding the store from a tree of 5,000 product files at start.

#include "framework/time/CurrentTime.h"
#include "tests/support/TempDir.h"
#include "tests/support/WxPackageBuilder.h"
#include "weather/records/WxProductCatalogue.h"
#include "weather/store/WxDescriptorManager.h"
#include "weather/store/WxFrameFolderName.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

constexpr std::size_t kTileSize = 10 * 1024;
constexpr int kFrames = 4;

std::string tileBytes(std::mt19937& random) {
    std::string bytes;
    bytes.reserve(kTileSize);
    while (bytes.size() < kTileSize) {
        const auto level = static_cast<char>(random() % 16);
        bytes.append(std::min<std::size_t>(1 + random() % 24, kTileSize - bytes.size()), level);
    }
    return bytes;
}

const std::string& fullPackage(std::size_t& tileBytesTotal) {
    static std::size_t total = 0;
    static const std::string bytes = [] {
        std::mt19937 random(7);
        kivtest::WxPackageBuilder package;
        package.storeOnly();
        const std::int64_t issue = (currentTime() / 3600) * 3600;
        for (const auto& row : WxProductCatalogue::rows()) {
            for (int frame = 0; frame < kFrames; ++frame) {
                const std::int64_t from = issue + frame * 900;
                for (int r = 0; r < 8; ++r) {
                    for (int c = 0; c < 12; ++c) {
                        const std::string id = "2" + std::to_string(r) + "-" + std::to_string(c);
                        package.tile(row.downloadName, issue, from, from + 900,
                                     {id, tileBytes(random), (r + c) % 2 == 0, "", "", ""});
                        total += kTileSize;
                    }
                }
            }
        }
        return package.bytes();
    }();
    tileBytesTotal = total;
    return bytes;
}

void BM_StorePackage(benchmark::State& state) {
    std::size_t tileTotal = 0;
    const std::string& package = fullPackage(tileTotal);
    kivtest::TempDir root;
    Zava::WxDescriptorManager manager;
    Zava::WxDescriptorManagerParam param;
    param.dataFolder = (root.path() / "wx").string();
    manager.Init(param);
    for (auto _ : state) {
        manager.storeReceivedData(package.data(), package.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * tileTotal));
    state.SetItemsProcessed(state.iterations());
    state.counters["package_MB"] = static_cast<double>(package.size()) / 1e6;
}
BENCHMARK(BM_StorePackage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RebuildFromTree(benchmark::State& state) {
    kivtest::TempDir root;
    const std::string data = (root.path() / "wx").string();
    const std::int64_t issue = (currentTime() / 3600) * 3600;
    int files = 0;
    for (const char* product : {"MetRadar", "Satellite07", "Lightning", "Europe", "Winds"}) {
        for (int frame = 0; frame < 10; ++frame) {
            const std::int64_t from = issue + frame * 300;
            const std::string folder =
                data + "/" + product + "/" + Zava::frameFolderName(product, issue, WxTimeRange(from, from + 300));
            std::filesystem::create_directories(folder);
            for (int tile = 0; tile < 100; ++tile) {
                // 96 coverage tiles and 4 fragments per frame folder.
                const std::string id = tile < 96 ? "2" + std::to_string(tile / 12) + "-" + std::to_string(tile % 12)
                                                 : "F" + std::to_string(tile - 96);
                std::ofstream(folder + "/" + product + "_" + id + "_" + std::to_string(tile) + ".wdp") << "tile";
                ++files;
            }
        }
    }
    for (auto _ : state) {
        Zava::WxDescriptorManager manager;
        Zava::WxDescriptorManagerParam param;
        param.dataFolder = data;
        param.defaultMaxAge = -1;
        manager.Init(param);
    }
    state.SetItemsProcessed(state.iterations() * files);
    state.counters["files"] = files;
}
BENCHMARK(BM_RebuildFromTree)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
