/*
 * Builds small white RGBA textures whose alpha channel holds the shape of a frame's corners, one
 * per key, and caches them. On a miss getFrameTexture has buildAtlas fill a rounded cell and a
 * square cell side by side, uploads the result and stores its GL name in a map shared by the
 * process. The names belong to the context that was current at creation, so releaseFrameTextures
 * has to run while that context is still current.
 */
#include "Zava/Graphics/Drawer/FrameTexture.h"

#include "Zava/Graphics/Drawer/FrameRecorder.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>

namespace {
std::map<FrameTextureKey, unsigned int> frameTextures;

// Alpha must lie in 0 to 1, which the callers ensure by clamping; the product is cut off, not
// rounded, so 0.5 becomes 127.
void setTexel(std::uint8_t* pixels, int stride, int row, int column, float alpha) {
    std::uint8_t* texel = pixels + (static_cast<std::size_t>(row) * stride + column) * 4;
    texel[0] = texel[1] = texel[2] = 255;
    texel[3] = static_cast<std::uint8_t>(alpha * 255.0f);
}
}  // namespace

namespace frametexture {

// Tenths are rounded up so that a partly covered texel still gets room: lineWidth 25 gives 3,
// radius 40 gives 4, and the cell is 4.
int cellSize(const FrameTextureKey& key) {
    const auto lineCells = static_cast<int>(std::ceil(static_cast<float>(key.lineWidth) * 0.1f));
    const auto radiusCells = static_cast<int>(std::ceil(static_cast<float>(key.radius) * 0.1f));
    return std::max(lineCells, radiusCells);
}

void fillRoundedCornerCell(const FrameTextureKey& key, int n, std::uint8_t* pixels, int stride) {
    const float radius = static_cast<float>(key.radius) * 0.1f;
    const float line = static_cast<float>(key.lineWidth) * 0.1f;
    const float inner = std::max(radius - line - 1.0f, -1.0f);
    const int fraction = key.lineWidth % 10;
    const int g = std::max(static_cast<int>(std::ceil(key.lineWidth * 0.1)) - static_cast<int>(radius), 0);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (i < g || j < g) {
                // A fractional line width shows as a partly covered innermost texel.
                const bool partial = i == 0 && j == 0 && fraction != 0;
                const std::uint8_t alpha = partial ? static_cast<std::uint8_t>(fraction * 25.5f) : 255;
                std::uint8_t* texel = pixels + (static_cast<std::size_t>(i) * stride + j) * 4;
                texel[0] = texel[1] = texel[2] = 255;
                texel[3] = alpha;
                continue;
            }
            const float d = std::hypot(static_cast<float>(i - g), static_cast<float>(j - g));
            float a = std::clamp(radius - d, 0.0f, 1.0f);
            if (!key.filled) {
                a = std::clamp(std::clamp(d - inner, 0.0f, 1.0f) * a, 0.0f, 1.0f);
            }
            setTexel(pixels, stride, i, j, a);
        }
    }
}

void fillSquareCornerCell(const FrameTextureKey& key, int n, std::uint8_t* pixels, int stride) {
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            float a = 1.0f;
            if (!key.filled) {
                // Coverage grows towards the last row and column. With n = 4 and lineWidth 25,
                // max(i, j) of 3 and 2 give 1, 1 gives 0.5 and 0 gives 0.
                a = std::clamp(static_cast<float>(std::max(i, j) - n + 1) + static_cast<float>(key.lineWidth) * 0.1f,
                               0.0f, 1.0f);
            }
            setTexel(pixels, stride, i, n + j, a);
        }
    }
}

std::vector<std::uint8_t> buildAtlas(const FrameTextureKey& key) {
    const int n = std::max(cellSize(key), 0);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(2 * n) * n * 4, 0);
    fillRoundedCornerCell(key, n, pixels.data(), 2 * n);
    fillSquareCornerCell(key, n, pixels.data(), 2 * n);
    return pixels;
}

unsigned int createRgbaTexture(int width, int height, const std::uint8_t* pixels) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Must precede the upload, because held draws may depend on texture content as it was before.
    FrameRecorder::noteTextureContent();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return texture;
}

}  // namespace frametexture

unsigned int getFrameTexture(const FrameTextureKey& key) {
    const auto found = frameTextures.find(key);
    if (found != frameTextures.end()) {
        return found->second;
    }
    // Has to match the n in buildAtlas, since the upload reads 2n * n * 4 bytes from its buffer.
    const int n = std::max(frametexture::cellSize(key), 0);
    const auto pixels = frametexture::buildAtlas(key);
    const unsigned int texture = frametexture::createRgbaTexture(2 * n, n, pixels.data());
    frameTextures.emplace(key, texture);
    return texture;
}

void releaseFrameTextures() {
    for (const auto& [key, texture] : frameTextures) {
        // Draws still held may use this texture, so they are made before it is deleted.
        FrameRecorder::noteTextureContent();
        glDeleteTextures(1, &texture);
    }
    frameTextures.clear();
}
