#include "tools/groundsim/lib/StationWeather.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>

namespace groundsim {

namespace {

constexpr double kPi = 3.14159265358979323846;

/// Fixed numbers in [0, 1) of a seed text.
class Traits {
public:
    explicit Traits(const std::string& seed) {
        std::uint32_t state = 2166136261u;
        for (const char c : seed) {
            state = (state ^ static_cast<unsigned char>(c)) * 16777619u;
        }
        for (double& value : mValues) {
            state = state * 1664525u + 1013904223u;
            value = static_cast<double>(state >> 8) / static_cast<double>(1u << 24);
        }
    }
    double operator[](std::size_t i) const { return mValues[i % mValues.size()]; }

private:
    std::array<double, 16> mValues{};
};

/// The weather systems: slow waves from -1 to 1 that drift over the map, some hundred
/// miles wide, so that neighbouring stations report nearly the same.
class Systems {
public:
    Systems(double latitude, double longitude, double hours)
        : mLatitude(latitude), mLongitude(longitude), mHours(hours) {}

    /// A wave of a period between `hours` and twice that.
    double wave(std::size_t slot, double hours) const {
        static const Traits kWorld("demo weather");
        const double period = hours * (1.0 + kWorld[slot]);
        const double place = mLongitude / (12.0 + 10.0 * kWorld[slot + 1]) + mLatitude / (9.0 + 8.0 * kWorld[slot + 2]);
        return std::sin(2.0 * kPi * (mHours / period + place / 6.0 + kWorld[slot + 3]));
    }

private:
    double mLatitude;
    double mLongitude;
    double mHours;
};

double dayOfYear(std::int64_t time) {
    const std::time_t seconds = static_cast<std::time_t>(time);
    std::tm fields{};
    gmtime_r(&seconds, &fields);
    return fields.tm_yday + (fields.tm_hour + fields.tm_min / 60.0) / 24.0;
}

}  // namespace

StationWeather StationWeather::at(const std::string& ident, double latitude, double longitude, std::int64_t time) {
    const Traits local(ident);
    const double hours = static_cast<double>(time) / 3600.0;
    const Systems systems(latitude, longitude, hours);
    StationWeather weather;

    // Westerlies away from the tropics, easterlies in them; each station's surroundings turn
    // its wind a little.
    const double prevailing = std::fabs(latitude) > 30.0 ? 260.0 : 90.0;
    const double direction = prevailing + 90.0 * systems.wave(0, 30.0) + 20.0 * (local[0] - 0.5);
    const int tens = static_cast<int>(std::lround(std::fmod(direction + 720.0, 360.0) / 10.0)) % 36;
    weather.windDirection = tens == 0 ? 360 : tens * 10;
    weather.windMetresPerSecond = static_cast<int>(std::lround(5.0 + 3.0 * systems.wave(4, 20.0) + local[1]));
    weather.windKnots = static_cast<int>(weather.windMetresPerSecond * 1.943844 + 0.5);

    const double moisture = 0.5 + 0.5 * systems.wave(8, 16.0);
    weather.visibilityMetres = moisture < 0.9 ? 9999 : moisture < 0.96 ? 6000 : moisture < 0.99 ? 3000 : 700;
    static constexpr std::array<int, 5> kCovers = {0, 20, 40, 70, 100};
    weather.cloudCoverPercent = kCovers[static_cast<std::size_t>(std::clamp(static_cast<int>(moisture * 5.0), 0, 4))];
    weather.cloudBase = static_cast<int>(std::lround(25.0 + 18.0 * systems.wave(12, 12.0) + 4.0 * local[2]));

    // Colder towards the poles, with wider seasons; the coldest day is about 20 January in the
    // north and 20 July in the south; the warmest hour about 15:00 local time.
    const double absLatitude = std::fabs(latitude);
    const double yearlyMean = 28.0 - 0.0065 * absLatitude * absLatitude;
    const double seasonHalfRange = 0.5 + 0.14 * absLatitude;
    const double winter = std::cos(2.0 * kPi * (dayOfYear(time) - 20.0) / 365.25);
    const double season = latitude >= 0.0 ? -winter : winter;
    const double localHour = std::fmod(std::fmod(hours, 24.0) + longitude / 15.0 + 48.0, 24.0);
    const double daily = 3.0 * std::cos(2.0 * kPi * (localHour - 15.0) / 24.0);
    const double temperature = yearlyMean + seasonHalfRange * season + daily + 2.0 * systems.wave(5, 40.0);
    weather.temperature = static_cast<int>(std::lround(temperature));
    // Moist air (low visibility) has its dew point close to the temperature.
    const int spread = static_cast<int>(std::lround(7.0 * (1.0 - moisture)));
    weather.dewPoint = weather.temperature - spread;
    weather.qnh = static_cast<int>(std::lround(1013.0 + 14.0 * systems.wave(9, 40.0)));
    return weather;
}

}  // namespace groundsim
