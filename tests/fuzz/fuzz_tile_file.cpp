// Every gridded tile kind must survive any file bytes: a load either fails or leaves
// planes that every query reads within bounds.
#include "weather/tiledata/TileData2d.h"
#include "weather/tiledata/TileData3d.h"
#include "weather/tiledata/TileData3dFletch.h"
#include "weather/tiledata/TileDataConRad.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Queries two opposite corners, the centre and the point 0, 0, which may lie outside the tile.
// Planes 0 to 3 are asked for whatever the tile's own count, so a missing plane must be handled by
// GetValue.
template <typename Tile>
void probe(Tile& tile) {
    const Zava::TileGeometry& g = tile.GetGeometry();
    const float points[][2] = {{static_cast<float>(g.box.north), static_cast<float>(g.box.west)},
                               {static_cast<float>(g.box.south), static_cast<float>(g.box.east)},
                               {static_cast<float>(g.centerLatitude), static_cast<float>(g.centerLongitude)},
                               {0.0f, 0.0f}};
    for (const auto& point : points) {
        for (unsigned plane = 0; plane < 4; ++plane) {
            typename Tile::Sample value{};
            tile.GetValue(point[0], point[1], &value, plane);
        }
    }
    // The planes are read as one block from the start of plane 0: two planes of 256 by 256
    // two-byte samples make 262144 bytes. Every 61st byte is touched to keep each run short, and
    // the volatile sink stops the compiler from dropping the reads.
    if (const std::uint8_t* plane = tile.GetPlaneData(0)) {
        // The whole texture copy must be readable.
        const std::size_t bytes = static_cast<std::size_t>(tile.GetPlaneCount()) * g.columns * g.rows *
                                  static_cast<std::size_t>(tile.GetBytesPerSample());
        volatile std::uint8_t sink = 0;
        for (std::size_t i = 0; i < bytes; i += 61) sink = sink + plane[i];
        (void)sink;
    }
}

// Climbs through levels -2, 1, 4 up to 67, then descends from 70 to 0 in sevens, so levels outside
// the tile's range are asked for from both sides.
template <typename Tile>
void probeLevels(Tile& tile) {
    for (int level = -2; level < 70; level += 3) {
        if (tile.SelectLevel(level) != -1) probe(tile);
    }
    for (int level = 70; level > -2; level -= 7) {
        // The answer is ignored here on purpose of the check: after a refused level the tile must
        // still be readable.
        tile.SelectLevel(level);
        probe(tile);
    }
}

// The load's answer and the tile's own state must agree, since the callers probe on the answer
// alone.
template <typename Tile>
bool loaded(Tile& tile, const std::uint8_t* data, std::size_t size) {
    const bool ok = tile.LoadFromBytes(data, size, "fuzz", 0, nullptr);
    if (ok != tile.isLoaded()) std::abort();
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Keeps lying headers within the fuzzer's memory budget; the limit itself is what is tested.
    Zava::TileDecodeLimits::current().maxDecodedBytes = std::size_t{1} << 20;
    Zava::TileDecodeLimits::current().maxCellsPerPlane = 256u * 256u;
    return 0;
}

// Each kind gets the same bytes in its own block, so one tile is destroyed before the next is
// loaded.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        Zava::TileData2d<unsigned char> tile;
        if (loaded(tile, data, size)) probe(tile);
    }
    {
        Zava::TileData2d<short> tile;
        if (loaded(tile, data, size)) probe(tile);
    }
    {
        Zava::TileDataConRad<unsigned char> tile;
        if (loaded(tile, data, size)) probe(tile);
    }
    {
        Zava::TileData3d<unsigned char> tile;
        if (loaded(tile, data, size)) probeLevels(tile);
    }
    {
        Zava::TileData3d<short> tile;
        if (loaded(tile, data, size)) probeLevels(tile);
    }
    {
        Zava::TileData3dFletch<unsigned char, signed char> tile;
        if (loaded(tile, data, size)) {
            probeLevels(tile);
            double speed = 0;
            double direction = 0;
            // Runs after the level walk, so the wind is read with level 0 as the last one asked
            // for.
            tile.GetWind(tile.GetGeometry().centerLatitude, tile.GetGeometry().centerLongitude, speed, direction);
        }
    }
    {
        Zava::TileData3dFletch<short, short> tile;
        if (loaded(tile, data, size)) probeLevels(tile);
    }
    return 0;
}
