/*
 * Measures how fast layer tiles are converted and uploaded, and how the terrain texture cache
 * copes with a panning view. Both benchmarks first ask for the shared GL context and skip
 * themselves if there is none, then drive the texture managers through bind calls and finish the
 * GL queue before timing ends. The terrain benchmark loads its tiles from bitmap files which a
 * process-wide object writes on first use and deletes at exit.
 */
#include "Zava/Graphics/Utils/LayerTextureManager.h"
#include "Zava/Graphics/Utils/MapTexturesManager.h"
#include "bench/drawing/HeadlessContext.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Callers must return on false before entering the benchmark loop, as the run is by then already
// marked as skipped.
bool contextReady(benchmark::State& state) {
    HeadlessContext& context = HeadlessContext::instance();
    if (!context.ok()) {
        state.SkipWithError(context.error().c_str());
        return false;
    }
    state.SetLabel(context.renderer());
    return true;
}

// A full patch layer animation: 96 coverage tiles in each of 4 frames (one
// manager per frame), every tile size x size samples, converted and uploaded.
void BM_LayerTextureSetUpload(benchmark::State& state) {
    if (!contextReady(state)) {
        return;
    }
    const int size = static_cast<int>(state.range(0));
    std::vector<unsigned char> samples(static_cast<std::size_t>(size) * size);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<unsigned char>(i % 9);
    }
    // Captures `size` and `samples` by reference, so both are declared before the managers and
    // outlive them.
    const TileTextureProvider provider = [&](int column, int row, TextureDataInfoUni& info) {
        info.width = size;
        info.height = size;
        info.box = LatLonBox(-90 + 30 * row, -180 + 30 * column, -60 + 30 * row, -150 + 30 * column);
        // Each call allocates a new buffer, and nothing here frees it once setData has the
        // pointer.
        auto* cells = new unsigned char[samples.size()];
        std::memcpy(cells, samples.data(), samples.size());
        info.setData(cells);
        return true;
    };
    std::vector<std::unique_ptr<LayerTextureManager>> frames;
    for (int f = 0; f < 4; ++f) {
        frames.push_back(std::make_unique<LayerTextureManager>(provider));
    }
    for (auto _ : state) {
        for (auto& manager : frames) {
            // Emptied in every iteration so that the binds below have to make their tiles again.
            manager->clear();
            for (int row = 0; row < 8; ++row) {
                for (int column = 0; column < 12; ++column) {
                    manager->bind(column, row, 0, 0);
                }
            }
        }
        // GL may only queue the uploads; waiting here brings their completion into the measured
        // time.
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * 96 * 4);
    // Counts source samples of one byte each: at size 128 that is 16,384 x 384 tiles, or 6 MiB per
    // iteration.
    state.SetBytesProcessed(state.iterations() * 96 * 4 * static_cast<std::int64_t>(samples.size()));
}
BENCHMARK(BM_LayerTextureSetUpload)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();

/// 648 terrain tiles of 128 x 128 pixels, written once into a temporary folder.
class TerrainTiles {
public:
    // A bitmap row is padded to a multiple of 4 bytes; 128 x 3 = 384 needs no padding, but another
    // size might.
    static constexpr int SIZE = 128;

    static TerrainTiles& instance() {
        static TerrainTiles tiles;
        return tiles;
    }
    ~TerrainTiles() {
        std::error_code error;
        // The error_code overload reports failure without throwing a filesystem error, which would
        // end the program if it left a destructor.
        std::filesystem::remove_all(folder, error);
    }
    std::string path(int column, int row) const {
        return (folder / ("t" + std::to_string(column) + "_" + std::to_string(row) + ".bmp")).string();
    }

private:
    TerrainTiles() {
        folder = std::filesystem::temp_directory_path() /
                 ("kiv-terrain-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(folder);
        // 54 is the 14-byte file header plus the 40-byte info header. Fields not set below stay
        // zero, which for compression means plain pixels.
        std::vector<char> file(54 + SIZE * SIZE * 3, 0);
        // Copies in the host's byte order, which matches the format only on a little-endian
        // machine.
        const auto put = [&](std::size_t at, std::uint32_t value) { std::memcpy(&file[at], &value, 4); };
        file[0] = 'B';
        file[1] = 'M';
        put(2, static_cast<std::uint32_t>(file.size()));
        put(10, 54);
        put(14, 40);
        put(18, SIZE);
        put(22, SIZE);
        file[26] = 1;
        file[28] = 24;
        for (int column = 0; column < MapTexturesManager::COLUMNS; ++column) {
            for (int row = 0; row < MapTexturesManager::ROWS; ++row) {
                // One grey per tile; the cast keeps only the low byte, so column 35, row 17 gives
                // 262, stored as 6.
                std::fill(file.begin() + 54, file.end(), static_cast<char>(column * 7 + row));
                std::ofstream(path(column, row), std::ios::binary).write(file.data(), static_cast<std::streamsize>(file.size()));
            }
        }
    }
    std::filesystem::path folder;
};

// The map panning once around the world at 60 frames a second, with a view of
// N x N/2 degrees: every frame binds the visible tiles and runs housekeeping.
// Reports tiles read and uploaded per second of wall time and the peak of
// pixels held in system and video memory.
void BM_TerrainCacheSweep(benchmark::State& state) {
    if (!contextReady(state)) {
        return;
    }
    const double viewWidth = static_cast<double>(state.range(0));
    const double viewHeight = viewWidth / 2.0;
    TerrainTiles& files = TerrainTiles::instance();
    double uploads = 0.0;
    double peakBytes = 0.0;
    double seconds = 0.0;
    for (auto _ : state) {
        // A new manager per iteration starts the sweep with an empty cache. Registering the paths
        // comes before `start`, so it counts in the benchmark's own time but not in
        // `uploads_per_s`.
        MapTexturesManager manager;
        for (int column = 0; column < MapTexturesManager::COLUMNS; ++column) {
            for (int row = 0; row < MapTexturesManager::ROWS; ++row) {
                manager.load(column, row, files.path(column, row));
            }
        }
        const auto start = std::chrono::steady_clock::now();
        const double step = 1.0;  // degrees of longitude per frame
        for (double centre = -180.0; centre < 180.0; centre += step) {
            // Undoes the StorageVideo limit that the previous frame may have set.
            manager.setMaxStorageState(StorageUnloaded);
            int uploadsThisFrame = 0;
            // floor, not a plain cast, because the view may reach west of column 0: at centre -180
            // and width 90, -4.5 must become -5.
            const int firstColumn = static_cast<int>(std::floor((centre - viewWidth / 2 + 180.0) / 10.0));
            const int lastColumn = static_cast<int>(std::floor((centre + viewWidth / 2 + 180.0) / 10.0));
            // The view is centred on 30 N; rows count from the North Pole.
            const double north = std::min(89.9, 30.0 + viewHeight / 2);
            const double south = std::max(-89.9, 30.0 - viewHeight / 2);
            const int firstRow = static_cast<int>(std::floor((90.0 - north) / 10.0));
            const int lastRow = static_cast<int>(std::floor((90.0 - south) / 10.0));
            for (int c = firstColumn; c <= lastColumn; ++c) {
                // The remainder keeps the sign in C++, hence the added 36: column -2 becomes 34,
                // and 38 becomes 2.
                const int column = ((c % 36) + 36) % 36;
                for (int row = std::max(firstRow, 0); row <= std::min(lastRow, 17); ++row) {
                    // lastStorageState is read straight after its bind, before another bind can
                    // change it.
                    if (manager.bind(column, row, 0, 0) && manager.lastStorageState() == StorageSystem) {
                        ++uploadsThisFrame;
                        // From the 15th upload on, the rest of the frame runs under the
                        // StorageVideo limit.
                        if (uploadsThisFrame == 15) {
                            manager.setMaxStorageState(StorageVideo);
                        }
                    }
                }
            }
            uploads += uploadsThisFrame;
            manager.update(1.0 / 60.0);
            // Sampled once per frame after housekeeping, so a higher level within the frame is not
            // seen.
            const double held = static_cast<double>(manager.pixelBytes());
            peakBytes = std::max(peakBytes, held);
        }
        glFinish();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["uploads_per_s"] = uploads / std::max(seconds, 1e-9);
    state.counters["peak_MiB"] = peakBytes / (1024.0 * 1024.0);
}
BENCHMARK(BM_TerrainCacheSweep)->Arg(40)->Arg(90)->Arg(180)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
