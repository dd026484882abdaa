#pragma once

#include <compare>
#include <cstdint>

/// A product group of the weather catalogue (0 radar, 1 satellite, ... 13), as
/// the settings screens and profiles count products; distinct from the
/// catalogue's per-source ids, so that the two cannot be mixed up.
struct ProductGroupId {
    constexpr explicit ProductGroupId(std::int32_t id) : value(id) {}
    auto operator<=>(const ProductGroupId&) const = default;

    std::int32_t value;
};
