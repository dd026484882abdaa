/*
 * Computes weather tiles for each gridded product from six shared noise fields, so that the
 * products agree at any one place and time. A request enters through tileFile, which calls samples
 * to walk the tile's levels, rows and columns; samples asks value for each point, and value turns
 * field strengths into the product's codes or units. tileFile then packs the numbers as 8-bit or
 * 16-bit planes. The fields are set up once in the constructor, and the only state that changes
 * afterwards is the time shift, which moves the sampled weather but not the times written in the
 * tiles.
 */
#include "tools/groundsim/lib/GriddedWeather.h"

#include "tools/wxtiles/TileFileWriter.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace groundsim {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Convective strength at which each radar class starts; lightning lies between the moderate
// and the severe class, so it never strikes outside moderate echoes.
constexpr double kLightRadar = 0.60;
// The order of the thresholds matters: strength 0.70 is moderate without lightning, 0.74 moderate
// with lightning, and 0.75 severe, which always has lightning too.
constexpr double kModerateRadarStart = 0.68;
constexpr double kSevereRadar = 0.745;
constexpr double kLightning = 0.735;
constexpr double kCloudTops = 0.62;
constexpr double kIcingCloud = 0.62;
constexpr double kTurbulence = 0.62;

constexpr int kLevelFeet = 2000;
// Shifts signed wind steps into the range 0 to 63, so that 32 stands for calm.
constexpr int kWindOffset = 32;

const std::set<std::string>& radarProducts() {
    static const std::set<std::string> names = {"MetRadar", "Europe", "Australia", "Japan"};
    return names;
}

// Decides the tile side, the layers and the file form alike, so a new layered product must be
// named here as well as in isGridded.
bool hasLevels(const std::string& product) {
    return product == "Turb" || product == "Icing" || product == "Winds" || product == "TempHR" ||
           product == "WindsHR";
}

/// The layers a product's tiles hold, in feet: the forecasts of clear-air turbulence (FL240 to FL480) and of
/// icing (FL070 to FL290) cover the levels the flight level selector tells the crew they have, so that the
/// top layer ends below the next level up; the others reach from the ground to 50,000 ft.
std::pair<int, int> layerRange(const std::string& product) {
    if (product == "Turb") {
        return {24000, 49000};
    }
    if (product == "Icing") {
        return {7000, 30000};
    }
    return {0, 50000};
}

int planesOf(const std::string& product) { return product == "Winds" || product == "WindsHR" ? 2 : 1; }

/// 0 below `start`, then `classes` equal bands up to 1.
int banded(double value, double start, int classes) {
    if (value < start) {
        return 0;
    }
    // With start 0.60 and 6 classes, 0.70 gives 1.5 after scaling, cut to 1, and so class 2. The
    // minimum is needed at value 1.0, which would otherwise land in a seventh class.
    return std::min(classes, 1 + static_cast<int>((value - start) / (1.0 - start) * classes));
}

int radarClass(double strength) {
    if (strength >= kSevereRadar) {
        return 3;
    }
    if (strength >= kModerateRadarStart) {
        return GriddedWeather::kModerateRadar;
    }
    return strength >= kLightRadar ? 1 : 0;
}

WeatherField::Shape shape(double frequency, int octaves) {
    WeatherField::Shape s;
    s.frequency = frequency;
    s.octaves = octaves;
    return s;
}

}  // namespace

// Each field gets its own seed, so that the patterns aren't copies of one another. The cells vary
// on a much finer scale (90) than the storm pattern (5) that favours them.
GriddedWeather::GriddedWeather(std::uint32_t seed)
    : mStorms(seed, shape(5.0, 2)),
      mCells(seed + 1, shape(90.0, 3)),
      mCloud(seed + 2, shape(24.0, 4)),
      mTurbulence(seed + 3, shape(14.0, 3)),
      mStream(seed + 4, shape(6.0, 2)),
      mTemperature(seed + 5, shape(4.0, 2)) {}

// Guards value, which treats any name it doesn't recognise as a wind product: a name added here
// without a branch there would yield wind numbers.
bool GriddedWeather::isGridded(const std::string& product) {
    static const std::set<std::string> others = {"Satellite07", "Lightning", "Convection", "MrgRad",
                                                 "Turb",        "Icing",     "Winds",      "TempHR",
                                                 "WindsHR"};
    return radarProducts().count(product) != 0 || others.count(product) != 0;
}

std::uint16_t GriddedWeather::samplesPerSide(const std::string& product) {
    return hasLevels(product) ? 64 : 128;
}

double GriddedWeather::convection(double latitude, double longitude, std::int64_t time) const {
    // Cells grow where the large-scale pattern favours storms, and are few elsewhere.
    return 0.8 * mCells.at(latitude, longitude, time) + 0.2 * mStorms.at(latitude, longitude, time);
}

double GriddedWeather::cloud(double latitude, double longitude, std::int64_t time) const {
    // Taking the larger of the two means cloud is never weaker than convection, so echoes strong
    // enough for a cloud top always have one.
    return std::max(convection(latitude, longitude, time), mCloud.at(latitude, longitude, time));
}

int GriddedWeather::value(const std::string& product, double latitude, double longitude, std::int64_t time,
                          int feet, int component) const {
    if (radarProducts().count(product) != 0) {
        return radarClass(convection(latitude, longitude, time));
    }
    if (product == "Lightning") {
        return convection(latitude, longitude, time) >= kLightning ? 1 : 0;
    }
    if (product == "Convection") {
        // CB tops rise with the storm's strength, from moderate echoes on.
        const double strength = convection(latitude, longitude, time);
        if (strength < kModerateRadarStart) {
            return 0;
        }
        return strength >= kSevereRadar ? 3 : (strength >= kLightning ? 2 : 1);
    }
    if (product == "MrgRad") {
        // Cell codes from 1 (no echo) to 7 (intense, with lightning and hail).
        return 1 + banded(convection(latitude, longitude, time), kLightRadar, 6);
    }
    if (product == "Satellite07") {
        return banded(cloud(latitude, longitude, time), kCloudTops, 6);
    }
    // The fields take height in units of 10,000 ft, so neighbouring 2,000 ft layers are 0.2 apart
    // and change gradually.
    const double height = feet / 10000.0;
    if (product == "Icing") {
        // Supercooled cloud between the freezing level and the cold upper layers.
        const double depth = 1.0 - std::abs(feet - 13000) / 10000.0;
        // Depth is 1 at 13,000 ft and falls to 0 at 3,000 and 23,000 ft, and the cloud needed
        // rises with distance: 0.62 at 13,000 ft, 0.70 at 17,000 ft. Layers from 23,000 ft up hold
        // no icing.
        return depth > 0.0 && cloud(latitude, longitude, time) >= kIcingCloud + 0.2 * (1.0 - depth) ? 1 : 0;
    }
    if (product == "Turb") {
        const double jet = std::exp(-std::pow((feet - 35000) / 9000.0, 2.0));
        const double patches = mTurbulence.at(latitude, longitude, time, height) * (0.85 + 0.15 * jet);
        // After the factor 0.95, a storm brings turbulence from a strength of about 0.653, between
        // light and moderate radar.
        const double storms = feet >= 10000 ? convection(latitude, longitude, time) * 0.95 : 0.0;
        return banded(std::max(patches, storms), kTurbulence, 3);
    }
    if (product == "TempHR") {
        // Tenths of a degree: the standard atmosphere up to the tropopause, warmer and colder air masses.
        const double standard = 150.0 - 0.0198 * std::min(feet, 36000);
        const double airMass = (mTemperature.at(latitude, longitude, time, height) - 0.5) * 120.0;
        // In tenths of a degree, this adds 62.5 at the equator and takes off 62.5 at 60 degrees
        // latitude. There, at 20,000 ft with a neutral air mass, the sum is 150 - 396 - 62.5 =
        // -308.5, about -31 degrees.
        const double climate = (std::cos(latitude * kPi / 180.0) - 0.75) * 250.0;
        return static_cast<int>(std::lround(standard + airMass + climate));
    }
    // Winds: westerlies strongest near 40 degrees and 35000 ft, with eddies from a stream function.
    const double level = std::exp(-std::pow((feet - 35000) / 15000.0, 2.0));
    const double jet = (20.0 + 110.0 * level) * std::exp(-std::pow((std::abs(latitude) - 40.0) / 18.0, 2.0));
    const double step = 1.0;
    // The floor keeps the division below from blowing up near the poles, where the cosine goes to
    // zero.
    const double cosine = std::max(0.05, std::cos(latitude * kPi / 180.0));
    const double eddyScale = 1200.0 * (0.4 + level);
    double knots = 0.0;
    // Component 0 is the eastward wind, component 1 the northward. Taking both from slopes of one
    // stream function, with opposite signs, makes the eddies circulate instead of piling up air.
    // The cosine allows for degrees of longitude narrowing away from the equator, and only the
    // eastward part carries the jet.
    if (component == 0) {
        const double dLat = mStream.at(latitude + step, longitude, time, height) -
                            mStream.at(latitude - step, longitude, time, height);
        knots = jet - eddyScale * dLat / (2.0 * step);
    } else {
        const double dLon = mStream.at(latitude, longitude + step, time, height) -
                            mStream.at(latitude, longitude - step, time, height);
        knots = eddyScale * dLon / (2.0 * step * cosine);
    }
    if (product == "WindsHR") {
        return static_cast<int>(std::lround(knots * 10.0));
    }
    // Stored in tens of knots: 130 knots becomes 13 + 32 = 45 and -50 becomes 27. Clamping limits
    // the wind to -320 to 310 knots. WindsHR above keeps signed tenths of a knot without an
    // offset.
    return std::clamp(static_cast<int>(std::lround(knots / 10.0)), -kWindOffset, 63 - kWindOffset) + kWindOffset;
}

std::vector<GriddedWeather::Level> GriddedWeather::samples(const std::string& product, int column, int row,
                                                           std::int64_t time, std::uint16_t size) const {
    if (size == 0) {
        size = samplesPerSide(product);
    }
    // A side of one sample is refused because the spacing below divides by size - 1.
    if (!isGridded(product) || size < 2) {
        return {};
    }
    const wxtiles::TileHeader header = wxtiles::TileHeader::forTile(column, row, size, size, time);
    // A tile crossing the 180th meridian has its east edge numerically below its west: from 170 to
    // -170 the difference is -340, and adding 360 gives the true width of 20 degrees.
    const double span = header.east - header.west + (header.east < header.west ? 360.0 : 0.0);
    std::vector<int> feetOfLevels;
    if (hasLevels(product)) {
        const auto [lowest, top] = layerRange(product);
        for (int feet = lowest; feet < top; feet += kLevelFeet) {
            feetOfLevels.push_back(feet);
        }
    } else {
        feetOfLevels.push_back(0);
    }
    const std::size_t cells = static_cast<std::size_t>(size) * size;
    std::vector<Level> levels;
    for (const int feet : feetOfLevels) {
        Level level;
        if (hasLevels(product)) {
            level.lower = static_cast<std::uint16_t>(feet);
            // Clips the last layer to the product's top: turbulence gets 13 layers, the last from
            // 48,000 to 49,000 ft, and icing 12, the last from 29,000 to 30,000 ft.
            level.upper = static_cast<std::uint16_t>(std::min(feet + kLevelFeet, layerRange(product).second));
        }
        level.planes.assign(planesOf(product), std::vector<int>(cells));
        for (std::uint16_t r = 0; r < size; ++r) {
            // Edge samples are computed from the edges themselves, so that both tiles meet exactly.
            const double latitude = r + 1 == size ? header.south
                                                   : header.north - (header.north - header.south) * r / (size - 1);
            for (std::uint16_t c = 0; c < size; ++c) {
                const double longitude = c + 1 == size ? header.east : header.west + span * c / (size - 1);
                for (std::size_t p = 0; p < level.planes.size(); ++p) {
                    // Planes are stored row by row from the north-west corner. The time shift
                    // enters only here, while the header keeps the unshifted time.
                    level.planes[p][static_cast<std::size_t>(r) * size + c] =
                        value(product, latitude, longitude, time + mTimeShift, feet, static_cast<int>(p));
                }
            }
        }
        levels.push_back(std::move(level));
    }
    return levels;
}

std::string GriddedWeather::tileFile(const std::string& product, int column, int row, std::int64_t time,
                                     std::uint16_t size) const {
    // The size is settled before sampling because the header below must state the same one;
    // passing 0 on would leave the header with no samples per side.
    if (size == 0) {
        size = samplesPerSide(product);
    }
    const std::vector<Level> levels = samples(product, column, row, time, size);
    if (levels.empty()) {
        return {};
    }
    const wxtiles::TileHeader header = wxtiles::TileHeader::forTile(column, row, size, size, time);
    // Narrows to one byte, which suits codes up to 7 and offset winds up to 63.
    auto bytes = [](const std::vector<int>& plane) {
        return std::vector<std::uint8_t>(plane.begin(), plane.end());
    };
    // These two hold signed tenths that pass the range of a byte, such as -563 for -56.3 degrees,
    // so they take the 16-bit form.
    if (product == "TempHR" || product == "WindsHR") {
        std::vector<wxtiles::Level16> out;
        for (const Level& level : levels) {
            wxtiles::Level16 converted{level.lower, level.upper, {}};
            for (const auto& plane : level.planes) {
                converted.planes.emplace_back(plane.begin(), plane.end());
            }
            out.push_back(std::move(converted));
        }
        return wxtiles::tile3d16(header, out);
    }
    if (!hasLevels(product)) {
        return wxtiles::tile2d(header, bytes(levels.front().planes.front()));
    }
    std::vector<wxtiles::Level8> out;
    for (const Level& level : levels) {
        wxtiles::Level8 converted{level.lower, level.upper, {}};
        for (const auto& plane : level.planes) {
            converted.planes.push_back(bytes(plane));
        }
        out.push_back(std::move(converted));
    }
    return wxtiles::tile3d(header, out);
}

}  // namespace groundsim
