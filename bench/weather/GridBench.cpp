// Decoding gridded tiles (a 512 x 512 run-length radar tile, a 40-level 3-D tile) and
// sampling 500 route points through the 45 levels of a 3-D product.

#include "framework/time/CurrentTime.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempPlatformFolders.h"
#include "tests/support/WxPackageBuilder.h"
#include "tools/wxtiles/TileFileWriter.h"
#include "weather/data/WxDataManager.h"
#include "weather/products/Grid3D.h"
#include "weather/store/WxDescriptorManager.h"
#include "weather/tiledata/TileData2d.h"
#include "weather/tiledata/TileData3d.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// The name within the folder is fixed, so a second call with the same folder would address the
// same file. The returned path is usable only while the caller's TempDir lives.
std::string writeTile(const kivtest::TempDir& dir, const std::string& bytes) {
    const auto path = dir / "tile.wdp";
    kivtest::writeFile(path, bytes);
    return path.string();
}

void BM_DecodeRunLength512(benchmark::State& state) {
    kivtest::TempDir dir;
    const std::string path = writeTile(dir, wxtiles::sampleTileFile("MetRadar", 6, 6, 0, 512));
    // The tile object is new in each iteration, so the time covers construction, loading the file
    // and destruction, while generating and writing the file stay outside.
    for (auto _ : state) {
        Zava::TileData2d<unsigned char> tile;
        if (!tile.LoadFromWdp(path, 0, nullptr)) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(tile.GetPlaneData(0));
    }
    state.SetItemsProcessed(state.iterations());
    // Counts decoded cells at one byte each, 512 * 512 = 262,144 per iteration, and not the size
    // of the file read.
    state.SetBytesProcessed(state.iterations() * 512 * 512);
}
BENCHMARK(BM_DecodeRunLength512);

// Builds 40 planes of size * size cells whose height bands adjoin: level 0 spans 0 to 1000 and
// level 39 spans 39000 to 40000, which still fits 16 bits.
std::string fortyLevelTile(std::uint16_t size) {
    const std::size_t cells = static_cast<std::size_t>(size) * size;
    std::vector<wxtiles::Level8> levels;
    for (int level = 0; level < 40; ++level) {
        std::vector<std::uint8_t> plane(cells);
        for (std::size_t i = 0; i < cells; ++i) {
            // The value changes every 37 cells and stays within 0 to 7. At level 0 cells 0 to 36
            // hold 0 and cells 37 to 73 hold 1; level 1 starts with 1, so neighbouring planes
            // differ.
            plane[i] = static_cast<std::uint8_t>((i / 37 + static_cast<std::size_t>(level)) % 8);
        }
        levels.push_back({static_cast<std::uint16_t>(level * 1000), static_cast<std::uint16_t>(level * 1000 + 1000),
                          {std::move(plane)}});
    }
    return wxtiles::tile3d(wxtiles::TileHeader::forTile(6, 6, size, size, 0), levels);
}

void BM_Decode3d40Levels(benchmark::State& state) {
    const auto size = static_cast<std::uint16_t>(state.range(0));
    kivtest::TempDir dir;
    const std::string path = writeTile(dir, fortyLevelTile(size));
    for (auto _ : state) {
        Zava::TileData3d<unsigned char> tile;
        if (!tile.LoadFromWdp(path, 0, nullptr)) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(tile.SelectLevel(20));
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * 40 * static_cast<std::int64_t>(size) * size);
}
// The second size has 16 times the cells of the first.
BENCHMARK(BM_Decode3d40Levels)->Arg(128)->Arg(512);

/// Turbulence over every tile from 120 W to 30 E in the northern mid-latitudes.
void BM_RouteSampling500(benchmark::State& state) {
    kivtest::TempPlatformFolders folders;
    Zava::WxDescriptorManager descriptors;
    WxDataManager data;
    data.setDescriptorManager(&descriptors);
    data.activate();
    DataManagerParam param;
    param.dataFolder = (folders.root() / "wx").string() + "/";
    data.Init(param);

    // Rounds down to the full hour by integer division, so 12:59:59 gives 12:00:00.
    const std::int64_t issue = currentTime() / 3600 * 3600;
    kivtest::WxPackageBuilder package;
    package.storeOnly();
    for (int column = 2; column <= 7; ++column) {
        for (int row = 5; row <= 6; ++row) {
            package.tile("Turb", issue, issue, issue + 21600,
                         {"2" + std::to_string(row) + "-" + std::to_string(column),
                          wxtiles::sampleTileFile("Turb", column, row, issue, 128), false, "", "", ""});
        }
    }
    const std::string bytes = package.bytes();
    descriptors.storeReceivedData(bytes.data(), bytes.size());

    auto* turbulence = dynamic_cast<CGrid3D<unsigned char>*>(data.GetWxProduct(8));
    turbulence->setTime(issue + 60);
    std::vector<LatLon> route;
    // Dividing by 499 makes t run from 0 to 1 inclusive: longitude goes from -110 to 20, while
    // latitude rises from 35 to about 50 near the middle and falls back to about 37.
    for (int i = 0; i < 500; ++i) {
        const double t = i / 499.0;
        route.emplace_back(35.0 + 15.0 * std::sin(t * 3.0), -110.0 + 130.0 * t);
    }
    std::vector<std::vector<unsigned char>> values;
    for (auto _ : state) {
        if (!turbulence->sampleAlongLevels(route, 6, 51, values)) {
            state.SkipWithError("sampling failed");
            // Leaves by break and not by return, so that the shutdown below the loop still runs.
            break;
        }
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * 500);
    // The shutdown runs while the local objects still exist; the temporary folders, declared
    // first, are destroyed last.
    data.deactivate();
    descriptors.joinPurgeThread();
    Zava::TileDataFactory::DestroyInstance();
}
BENCHMARK(BM_RouteSampling500)->Unit(benchmark::kMillisecond);

}  // namespace
