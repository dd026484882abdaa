#pragma once

#include <cstdint>

/// An image of the symbol registry: size in pixels and its texture; texture -1
/// for a key that was never loaded, 0 for a file that could not be decoded.
struct SymbolImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t texture = -1;
};
