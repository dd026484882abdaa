#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace kivplatform {

/// The moment for a picture of weather on the map: the second frame in a row in
/// which the map's layers drew weather tiles with data, so that the picture shows
/// weather that is on the screen, not only stored, and a second product arriving
/// just behind the first has its chance; and then the first frame in which no
/// switched-on product lacks data in view, since the map fills such tiles black
/// under the weather until their data comes. After the time limit the picture is
/// taken anyway and the log says what was still missing.
class WeatherScreenshotMoment {
public:
    using Clock = std::chrono::steady_clock;

    /// How many weather tiles with data the map has drawn so far.
    using WeatherTilesDrawn = std::function<std::uint64_t()>;
    /// Whether a switched-on product lacks data in a tile in view.
    using DataMissing = std::function<bool()>;

    WeatherScreenshotMoment(WeatherTilesDrawn weatherTilesDrawn, DataMissing dataMissing, Clock::duration limit,
                            std::function<Clock::time_point()> now = &Clock::now);

    /// Asked once after each drawn frame.
    bool isReady();

private:
    WeatherTilesDrawn mWeatherTilesDrawn;
    DataMissing mDataMissing;
    std::uint64_t mTilesSeen = 0;
    std::function<Clock::time_point()> mNow;
    Clock::duration mLimit;
    Clock::time_point mDeadline;
    int mFramesWithWeather = 0;
    bool mWeatherReached = false;
};

}  // namespace kivplatform
