#pragma once

#include <chrono>
#include <functional>

namespace kivplatform {

/// The moment for a picture of weather on the map: the second frame drawn while
/// weather products hold data, so that the frame update between the two has
/// handed the products' change to the map layers. After the time limit the
/// picture is taken anyway and the log says that no weather came.
class WeatherScreenshotMoment {
public:
    using Clock = std::chrono::steady_clock;

    /// Whether any weather product drawn on the map holds data.
    using WeatherStored = std::function<bool()>;

    WeatherScreenshotMoment(WeatherStored weatherStored, Clock::duration limit,
                            std::function<Clock::time_point()> now = &Clock::now);

    /// Asked once after each drawn frame.
    bool isReady();

private:
    WeatherStored mWeatherStored;
    std::function<Clock::time_point()> mNow;
    Clock::duration mLimit;
    Clock::time_point mDeadline;
    int mFramesWithWeather = 0;
};

}  // namespace kivplatform
