/*
 * Decides after each frame whether the picture can be taken, in two stages that share one
 * deadline. isReady first compares the running tile count with the last one until enough frames in
 * a row drew weather, then waits until no data is missing. Past the deadline, a wait ends with a
 * warning in the log.
 */
#include "platform/linux/WeatherScreenshotMoment.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <utility>

namespace kivplatform {

namespace {

using zuz::modules::CORE;
/// Frames in a row that drew weather before the picture.
constexpr int FRAMES_WITH_WEATHER = 2;

}  // namespace

// Tiles drawn before construction form the baseline and do not count. mNow is declared before
// mDeadline, so it is set when the deadline is computed.
WeatherScreenshotMoment::WeatherScreenshotMoment(WeatherTilesDrawn weatherTilesDrawn, DataMissing dataMissing,
                                                 Clock::duration limit, std::function<Clock::time_point()> now)
    : mWeatherTilesDrawn(std::move(weatherTilesDrawn)),
      mDataMissing(std::move(dataMissing)),
      mTilesSeen(mWeatherTilesDrawn ? mWeatherTilesDrawn() : 0),
      mNow(std::move(now)),
      mLimit(limit),
      mDeadline(mNow() + limit) {}

bool WeatherScreenshotMoment::isReady() {
    const std::uint64_t tiles = mWeatherTilesDrawn ? mWeatherTilesDrawn() : mTilesSeen;
    // From a baseline of 10, totals of 14, 14, 18 and 20 give counts of 1, 0, 1 and 2, so the
    // fourth frame reaches the weather.
    const bool drewWeather = tiles > mTilesSeen;
    mTilesSeen = tiles;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(mLimit).count();
    if (!mWeatherReached) {
        if (drewWeather) {
            if (++mFramesWithWeather < FRAMES_WITH_WEATHER) {
                return false;
            }
            mWeatherReached = true;
            ZUZ_LOG(zuz::LOG_INFO, CORE, "Weather reached the map");
        } else {
            mFramesWithWeather = 0;
            if (mNow() < mDeadline) {
                return false;
            }
            ZUZ_LOG(zuz::LOG_WARN, CORE,
                    "No weather reached the map within " << seconds << " s; the picture shows the map without it");
            return true;
        }
    }
    // The frame that reaches the weather goes on to this check, so it can be ready at once.
    // Without a callback nothing counts as missing.
    if (!mDataMissing || !mDataMissing()) {
        return true;
    }
    if (mNow() < mDeadline) {
        return false;
    }
    ZUZ_LOG(zuz::LOG_WARN, CORE,
            "A product shown still lacked data in view after " << seconds
                                                               << " s; the picture shows its tiles filled black");
    return true;
}

}  // namespace kivplatform
