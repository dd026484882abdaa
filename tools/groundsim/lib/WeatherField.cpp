#include "tools/groundsim/lib/WeatherField.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

namespace groundsim {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegrees = kPi / 180.0;

double fade(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }

double lerp(double a, double b, double t) { return a + (b - a) * t; }

/// The dot product of the offset with one of the twelve edge directions of a cube.
double gradient(int hash, double x, double y, double z) {
    const int h = hash & 15;
    const double u = h < 8 ? x : y;
    const double v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) == 0 ? u : -u) + ((h & 2) == 0 ? v : -v);
}

}  // namespace

WeatherField::WeatherField(std::uint32_t seed, const Shape& shape) : mShape(shape) {
    std::array<std::uint8_t, 256> order{};
    std::iota(order.begin(), order.end(), 0);
    // A fixed engine and a hand-written shuffle: the same seed gives the same field everywhere.
    std::mt19937 engine(seed);
    for (std::size_t i = order.size() - 1; i > 0; --i) {
        std::swap(order[i], order[engine() % (i + 1)]);
    }
    for (std::size_t i = 0; i < mPermutation.size(); ++i) {
        mPermutation[i] = order[i & 255];
    }
}

int WeatherField::hash(int x, int y, int z) const {
    return mPermutation[(mPermutation[(mPermutation[x & 255] + y) & 255] + z) & 255];
}

double WeatherField::noise(double x, double y, double z) const {
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const double fz = std::floor(z);
    // The lattice wraps every 256 cells, so large coordinates lose no precision in the cell index.
    const int ix = static_cast<int>(std::fmod(fx, 256.0) + 256.0) & 255;
    const int iy = static_cast<int>(std::fmod(fy, 256.0) + 256.0) & 255;
    const int iz = static_cast<int>(std::fmod(fz, 256.0) + 256.0) & 255;
    x -= fx;
    y -= fy;
    z -= fz;
    const double u = fade(x);
    const double v = fade(y);
    const double w = fade(z);
    auto corner = [&](int dx, int dy, int dz) {
        return gradient(hash(ix + dx, iy + dy, iz + dz), x - dx, y - dy, z - dz);
    };
    return lerp(lerp(lerp(corner(0, 0, 0), corner(1, 0, 0), u), lerp(corner(0, 1, 0), corner(1, 1, 0), u), v),
                lerp(lerp(corner(0, 0, 1), corner(1, 0, 1), u), lerp(corner(0, 1, 1), corner(1, 1, 1), u), v), w);
}

double WeatherField::at(double latitude, double longitude, std::int64_t time, double height) const {
    const double hours = static_cast<double>(time) / 3600.0;
    const double drifted = std::fmod(longitude - mShape.driftDegreesPerHour * hours, 360.0) * kDegrees;
    const double lat = latitude * kDegrees;
    const double px = std::cos(lat) * std::cos(drifted);
    const double py = std::cos(lat) * std::sin(drifted);
    const double pz = std::sin(lat);
    // Evolution moves the sphere through the noise along a direction of its own, and the height
    // along another, so that neither is a mere shift of the pattern on the map.
    const double evolution = std::fmod(mShape.evolutionPerHour * hours, 256.0);
    double sum = 0.0;
    double amplitude = 1.0;
    double total = 0.0;
    double frequency = mShape.frequency / (2.0 * kPi);
    for (int octave = 0; octave < mShape.octaves; ++octave) {
        sum += amplitude * noise(px * frequency + evolution + 31.7 * octave, py * frequency + height * 0.57,
                                 pz * frequency + height * 0.81 + evolution * 0.5);
        total += amplitude;
        amplitude *= 0.5;
        frequency *= 2.0;
    }
    // Gradient noise rarely leaves [-0.7, 0.7]; spread that over [0, 1].
    return std::clamp(0.5 + 0.7 * sum / total, 0.0, 1.0);
}

}  // namespace groundsim
