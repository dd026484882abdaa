#pragma once

#include <array>
#include <cstdint>

namespace groundsim {

/// One smooth random field over the whole earth, drifting eastwards with time: fractal
/// gradient noise evaluated on the unit sphere, so that it has no seam at tile edges, at the
/// date line or near the poles. Values lie in [0, 1] around a mean of 0.5; the same seed gives
/// the same field.
class WeatherField {
public:
    struct Shape {
        /// Noise cycles around the earth of the coarsest octave; each further octave doubles it.
        double frequency = 8.0;
        int octaves = 4;
        /// Degrees of longitude the pattern moves eastwards per hour.
        double driftDegreesPerHour = 0.7;
        /// How fast the pattern changes shape, in noise cells per hour.
        double evolutionPerHour = 0.08;
    };

    WeatherField(std::uint32_t seed, const Shape& shape);

    /// The field at a place and time (seconds since the epoch); `height` (a few units at most)
    /// selects a neighbouring slice of the same field, for products with levels.
    double at(double latitude, double longitude, std::int64_t time, double height = 0.0) const;

private:
    double noise(double x, double y, double z) const;
    int hash(int x, int y, int z) const;

    Shape mShape;
    std::array<std::uint8_t, 512> mPermutation{};
};

}  // namespace groundsim
