/*
 * Counts drawn tiles in one atomic number; relaxed order suffices because it guards no other data.
 */
#include "Zava/Map/Layers/WeatherTilesDrawn.h"

#include <atomic>

namespace {

std::atomic<std::uint64_t> drawnTiles{0};

}  // namespace

void WeatherTilesDrawn::record() { drawnTiles.fetch_add(1, std::memory_order_relaxed); }

std::uint64_t WeatherTilesDrawn::count() { return drawnTiles.load(std::memory_order_relaxed); }
