#pragma once

#include <cstdint>

/// How many weather tiles with data the map's layers have drawn since the program started,
/// so that whoever waits for weather on the screen (a picture of the map) can tell that it
/// is there rather than only stored.
class WeatherTilesDrawn {
public:
    /// A layer drew one tile that holds data.
    static void record();
    static std::uint64_t count();
};
