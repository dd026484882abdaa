#pragma once

#include <cstdint>

/// One run of equal value in a row of the vertical profile. It lasts until the
/// next run's start; the last run of a row lasts to the route end. Values 1 to
/// 5 are drawn with a colour; 0 and 255 mean nothing.
struct ProfileRun {
    float start = 0.0f;
    std::uint8_t value = 0;

    bool operator==(const ProfileRun&) const = default;
};
