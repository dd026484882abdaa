#include "platform/linux/WeatherScreenshotMoment.h"

#include "framework/logger/Logger.h"

#include <utility>

namespace kivplatform {

namespace {

const zuz::ModuleId CORE = zuz::moduleId("CORE");
/// The frame that saw the data first may have been drawn before the map heard of it.
constexpr int FRAMES_WITH_WEATHER = 2;

}  // namespace

WeatherScreenshotMoment::WeatherScreenshotMoment(WeatherStored weatherStored, Clock::duration limit,
                                                 std::function<Clock::time_point()> now)
    : mWeatherStored(std::move(weatherStored)), mNow(std::move(now)), mLimit(limit), mDeadline(mNow() + limit) {}

bool WeatherScreenshotMoment::isReady() {
    if (mWeatherStored && mWeatherStored()) {
        if (++mFramesWithWeather >= FRAMES_WITH_WEATHER) {
            ZUZ_LOG(zuz::LOG_INFO, CORE, "Weather reached the map");
            return true;
        }
        return false;
    }
    mFramesWithWeather = 0;
    if (mNow() < mDeadline) {
        return false;
    }
    ZUZ_LOG(zuz::LOG_WARN, CORE,
            "No weather reached the map within "
                << std::chrono::duration_cast<std::chrono::seconds>(mLimit).count()
                << " s; the picture shows the map without it");
    return true;
}

}  // namespace kivplatform
