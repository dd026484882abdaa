#pragma once

#include <cstdint>

/// A clipping box in window pixels, origin at the window's bottom-left corner.
struct ScissorBox {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool operator==(const ScissorBox&) const = default;
};
