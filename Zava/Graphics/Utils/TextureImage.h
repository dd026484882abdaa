#pragma once

#include <cstdint>
#include <memory>

/// Decoded pixels of a tile texture: size, OpenGL pixel format and the bytes.
struct TextureImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t format = 0;
    std::shared_ptr<unsigned char[]> pixels;

    /// Takes the new array (or none) and releases the previous one.
    void setPixels(std::shared_ptr<unsigned char[]> data) { pixels = std::move(data); }
};
