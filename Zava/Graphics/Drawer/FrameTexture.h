#pragma once

#include <cstdint>
#include <vector>

/// What a frame texture depends on: line width and corner radius in tenths of a pixel, and the fill.
struct FrameTextureKey {
    std::int32_t lineWidth = 10;
    std::int32_t radius = 0;
    bool filled = false;

    auto operator<=>(const FrameTextureKey&) const = default;
};

namespace frametexture {
/// Cell size n of the key's atlas (the atlas is 2n x n).
int cellSize(const FrameTextureKey& key);
/// The 2n x n RGBA atlas: a rounded corner in the left cell, a square one in the right.
std::vector<std::uint8_t> buildAtlas(const FrameTextureKey& key);
void fillRoundedCornerCell(const FrameTextureKey& key, int n, std::uint8_t* pixels, int stride);
void fillSquareCornerCell(const FrameTextureKey& key, int n, std::uint8_t* pixels, int stride);
/// A nearest-filtered, edge-clamped RGBA texture.
unsigned int createRgbaTexture(int width, int height, const std::uint8_t* pixels);
}  // namespace frametexture

/// The key's atlas texture, generated on first use and kept for the whole run.
unsigned int getFrameTexture(const FrameTextureKey& key);
/// Deletes every frame texture, for a context that is about to go away.
void releaseFrameTextures();
