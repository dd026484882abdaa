#pragma once

#include "tools/groundsim/lib/WeatherField.h"

#include <cstdint>
#include <string>
#include <vector>

namespace groundsim {

/// The simulator's weather of the gridded products, all taken from the same few fields over the
/// earth so that they agree with one another: radar where the convective field is strong,
/// lightning and CB tops only in its moderate and severe cells, cloud tops over all of it and
/// over the wider cloud field, icing in cloud at mid levels, turbulence near storms and in its
/// own patches, winds from a westerly flow with eddies. Tiles are the field's values at their
/// samples, so neighbouring tiles join without seams; the fields drift with time.
class GriddedWeather {
public:
    /// The samples of one level, a plane per component (one, or two for winds).
    struct Level {
        std::uint16_t lower = 0;
        std::uint16_t upper = 0;
        std::vector<std::vector<int>> planes;
    };

    /// Radar classes: 1 light, 2 moderate, 3 severe.
    static constexpr int kModerateRadar = 2;

    explicit GriddedWeather(std::uint32_t seed = 62);

    /// Whether `product` (a download name) is a gridded product this generator makes.
    static bool isGridded(const std::string& product);
    /// Samples per tile side the simulator sends: 128 for the 2-D products, whose cells are
    /// a storm's size, 64 for those with levels.
    static std::uint16_t samplesPerSide(const std::string& product);
    /// The product's samples for the coverage tile at a time, rows from north to south, the
    /// first and last row and column on the tile's edges; 2-D products have one level. Values
    /// are as the tile file stores them (wind components with their offset). Empty for other names.
    /// A size of 0 is the product's own.
    std::vector<Level> samples(const std::string& product, int column, int row, std::int64_t time,
                               std::uint16_t size = 0) const;
    /// The tile file of those samples, empty for products that are not gridded.
    std::string tileFile(const std::string& product, int column, int row, std::int64_t time,
                         std::uint16_t size = 0) const;
    /// Samples the fields this many seconds from the tiles' own times, so that a test sees the
    /// same weather at any time of day; the tiles keep their times.
    void setTimeShift(std::int64_t seconds) { mTimeShift = seconds; }

private:
    /// Values in [0, 1] of the fields at one place, time and height.
    double convection(double latitude, double longitude, std::int64_t time) const;
    double cloud(double latitude, double longitude, std::int64_t time) const;
    int value(const std::string& product, double latitude, double longitude, std::int64_t time, int feet,
              int component) const;

    WeatherField mStorms;
    WeatherField mCells;
    WeatherField mCloud;
    WeatherField mTurbulence;
    WeatherField mStream;
    WeatherField mTemperature;
    std::int64_t mTimeShift = 0;
};

}  // namespace groundsim
