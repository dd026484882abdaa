#include "Zava/Map/Terrain/WorldTexture.h"

#include "Zava/Graphics/Utils/ImageLoader.h"

#include <algorithm>
#include <cstddef>
#include <memory>

namespace {

struct PixelsFree {
    void operator()(unsigned char* pixels) const { freeImagePixels(pixels); }
};

struct Picture {
    std::unique_ptr<unsigned char, PixelsFree> pixels;
    int width = 0;
    int height = 0;
    int channels = 0;

    explicit Picture(const std::string& path) {
        if (!path.empty()) {
            pixels.reset(loadImagePixels(path, width, height, channels));
        }
    }

    bool valid() const { return pixels != nullptr && width > 0 && height > 0 && channels > 0; }
    const unsigned char* at(int x, int y) const {
        return pixels.get() +
               (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
                   static_cast<std::size_t>(channels);
    }
};

/// The picture between the neighbour's last column (west of it) and its first (east of it); without a
/// neighbour that fits, between copies of its own edge columns.
WorldTexture makeTexture(const Picture& own, const Picture& neighbour) {
    if (!own.valid()) {
        return {};
    }
    const bool matches = neighbour.valid() && neighbour.height == own.height && neighbour.channels == own.channels;
    const int width = own.width + 2;
    const auto pixelBytes = static_cast<std::size_t>(own.channels);
    // Every byte is written below: not cleared first, which for the world pictures' megabytes shows at start-up.
    const auto bordered = std::make_unique_for_overwrite<unsigned char[]>(
        static_cast<std::size_t>(width) * static_cast<std::size_t>(own.height) * pixelBytes);
    unsigned char* out = bordered.get();
    for (int y = 0; y < own.height; ++y) {
        out = std::copy_n(matches ? neighbour.at(neighbour.width - 1, y) : own.at(0, y), pixelBytes, out);
        out = std::copy_n(own.at(0, y), pixelBytes * static_cast<std::size_t>(own.width), out);
        out = std::copy_n(matches ? neighbour.at(0, y) : own.at(own.width - 1, y), pixelBytes, out);
    }
    WorldTexture texture;
    texture.name = createTextureFromPixels(width, own.height, own.channels, bordered.get());
    texture.inset = texture.name != 0 ? 1.0f / static_cast<float>(width) : 0.0f;
    return texture;
}

}  // namespace

WorldTexturePair loadWorldTexturePair(const std::string& westPath, const std::string& eastPath) {
    const Picture west(westPath);
    const Picture east(eastPath);
    return {makeTexture(west, east), makeTexture(east, west)};
}
