/*
 * Checks image loading by writing small PNG and BMP files with known pixels into a temporary
 * folder and comparing what the loaders return. The plain tests look at the returned buffers,
 * sizes and log lines, for good files as well as missing, cut-off and oversized ones. The GL tests
 * go one step further: they turn the pixels into a texture, then draw it or read it back, so row
 * order and channel order are checked on the GL side too. Both loaders hand rows over bottom
 * first, which matches OpenGL, where the first uploaded row lies at texture coordinate v = 0.
 */
#include "Zava/Graphics/Utils/ImageLoader.h"

#include "tests/Zava/Graphics/Drawer/DrawingGlTest.h"
#include "Zava/Graphics/Drawer/PlainTextureShader.h"
#include "tests/support/TempDir.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

using kivtest::nearColor;

// A PNG of width x 3 whose stored rows are red (top), green, blue (bottom).
std::string writeStripedPng(const kivtest::TempDir& dir, int width) {
    std::vector<unsigned char> rows;
    const unsigned char colours[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (const auto& colour : colours) {
        for (int x = 0; x < width; ++x) {
            rows.insert(rows.end(), {colour[0], colour[1], colour[2]});
        }
    }
    const std::string path = (dir / "stripes.png").string();
    // The flip flag is global in stb_image_write, so it is set here rather than assumed; with
    // flipping on, the file would start with blue and the orientation checks would turn round.
    stbi_flip_vertically_on_write(0);
    stbi_write_png(path.c_str(), width, 3, 3, rows.data(), width * 3);
    // The file lives in the folder of dir, so the path is of use only while that TempDir exists.
    return path;
}

// Stores value as four little-endian bytes, lowest first: 256 becomes 0, 1, 0, 0. The shift works
// on the unsigned form, so a negative value gives its two's complement bytes. at + 3 must lie
// inside bytes, since nothing is resized here.
void put32(std::vector<unsigned char>& bytes, std::size_t at, std::int32_t value) {
    for (int k = 0; k < 4; ++k) {
        bytes[at + static_cast<std::size_t>(k)] = static_cast<unsigned char>((static_cast<std::uint32_t>(value) >> (8 * k)) & 0xFF);
    }
}

// A bottom-up 24-bit BMP; pixel k of the data holds blue k, green 100 + k, red 200 - k.
std::vector<unsigned char> bmpBytes(int width, int height) {
    // No row padding is added, while BMP rows must fill a multiple of 4 bytes. The width therefore
    // has to be a multiple of 4, as with the 256, 16 and 4 used below (768, 48 and 12 bytes a
    // row).
    const std::size_t dataSize = static_cast<std::size_t>(width * height * 3);
    std::vector<unsigned char> bytes(54 + dataSize, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(bytes, 2, static_cast<std::int32_t>(bytes.size()));
    put32(bytes, 10, 54);
    put32(bytes, 14, 40);
    put32(bytes, 18, width);
    // A positive height is what marks the rows as stored bottom-up.
    put32(bytes, 22, height);
    bytes[26] = 1;
    bytes[28] = 24;
    // Values wrap at a byte: in a 256 x 2 image pixel 256 has blue 0 again, and pixel 201 has red
    // 255.
    for (std::size_t k = 0; k < dataSize / 3; ++k) {
        bytes[54 + 3 * k] = static_cast<unsigned char>(k);
        bytes[54 + 3 * k + 1] = static_cast<unsigned char>(100 + k);
        bytes[54 + 3 * k + 2] = static_cast<unsigned char>(200 - k);
    }
    return bytes;
}

void writeBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    // The stream is a temporary, so the file is flushed and closed when this statement ends and
    // can be read straight away. Binary mode keeps bytes equal to a newline from being translated.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

TEST(ImageLoaderTest, PngRowsComeBottomFirst) {
    kivtest::TempDir dir;
    const std::string path = writeStripedPng(dir, 2);
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = loadImagePixels(path, width, height, channels);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 3);
    EXPECT_EQ(channels, 3);
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[2], 255);               // first row: the file's last (blue)
    // Two rows of two pixels with three channels come before it, so index 12 is the red byte of
    // the last row.
    EXPECT_EQ(pixels[2 * 2 * 3], 255);       // last row: the file's first (red)
    freeImagePixels(pixels);
}

TEST(ImageLoaderTest, MissingOrBrokenPngGivesNoPixels) {
    kivtest::TempDir dir;
    kivtest::CapturingLogWriter log;
    int width = 0, height = 0, channels = 0;
    EXPECT_EQ(loadImagePixels((dir / "missing.png").string(), width, height, channels), nullptr);
    // A missing file gives null silently; the truncated one below must also leave a message.
    EXPECT_TRUE(log.lines().empty());

    const std::string path = writeStripedPng(dir, 64);
    const std::string whole = kivtest::readFile(path);
    kivtest::writeFile(dir / "truncated.png", whole.substr(0, whole.size() / 2));
    EXPECT_EQ(loadImagePixels((dir / "truncated.png").string(), width, height, channels), nullptr);
    EXPECT_TRUE(log.contains("truncated.png cannot be decoded"));
}

TEST(ImageLoaderTest, OversizedPngIsRefusedBeforeDecoding) {
    kivtest::TempDir dir;
    std::string bytes = kivtest::readFile(writeStripedPng(dir, 2));
    // IHDR width lives at offset 16, big-endian.
    bytes[16] = 0;
    // The bytes 0, 1, 0, 0 make a width of 65536, while the pixel data is still that of a 2 pixel
    // wide image. The expected message is the one about size, not the one about decoding.
    bytes[17] = 1;
    bytes[18] = 0;
    bytes[19] = 0;
    kivtest::writeFile(dir / "huge.png", bytes);
    kivtest::CapturingLogWriter log;
    int width = 0, height = 0, channels = 0;
    EXPECT_EQ(loadImagePixels((dir / "huge.png").string(), width, height, channels), nullptr);
    EXPECT_TRUE(log.contains("is too large"));
}

TEST(ImageLoaderTest, BmpKeepsBottomUpRowsAndSwapsToRgb) {
    kivtest::TempDir dir;
    writeBytes(dir / "tile.bmp", bmpBytes(256, 2));
    int width = 0, height = 0;
    unsigned char* pixels = nullptr;
    loadBmpRgb((dir / "tile.bmp").string(), width, height, pixels);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 256);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(pixels[0], 200);  // red of the first stored pixel
    EXPECT_EQ(pixels[1], 100);
    EXPECT_EQ(pixels[2], 0);
    // Index 15 is the red byte of pixel 5: 200 - 5 = 195.
    EXPECT_EQ(pixels[3 * 5], 195);
    // The BMP buffer belongs to the caller and is released with delete[], unlike PNG pixels, which
    // go back through freeImagePixels().
    delete[] pixels;
}

TEST(ImageLoaderTest, BadBmpFilesAreRefused) {
    kivtest::TempDir dir;
    kivtest::CapturingLogWriter log;
    int width = -1, height = -1;
    unsigned char* pixels = nullptr;
    loadBmpRgb((dir / "missing.bmp").string(), width, height, pixels);
    EXPECT_EQ(pixels, nullptr);
    EXPECT_EQ(width, -1);  // untouched
    EXPECT_TRUE(log.lines().empty());

    std::vector<unsigned char> truncated = bmpBytes(16, 16);
    // The header still announces 822 bytes, but 812 remain.
    truncated.resize(truncated.size() - 10);
    writeBytes(dir / "truncated.bmp", truncated);
    loadBmpRgb((dir / "truncated.bmp").string(), width, height, pixels);
    EXPECT_EQ(pixels, nullptr);
    EXPECT_TRUE(log.contains("truncated.bmp is truncated"));

    std::vector<unsigned char> huge = bmpBytes(4, 4);
    // Offset 18 is the width field, now 1048576 with a height of 4. The data stays at 48 bytes,
    // yet the file must be reported as refused rather than as truncated.
    put32(huge, 18, 1 << 20);
    writeBytes(dir / "huge.bmp", huge);
    loadBmpRgb((dir / "huge.bmp").string(), width, height, pixels);
    EXPECT_EQ(pixels, nullptr);
    EXPECT_TRUE(log.contains("huge.bmp refused"));

    // Twenty bytes end before the 54 bytes of headers are complete.
    writeBytes(dir / "short.bmp", std::vector<unsigned char>(20, 0));
    loadBmpRgb((dir / "short.bmp").string(), width, height, pixels);
    EXPECT_EQ(pixels, nullptr);
}

TEST(ImageLoaderTest, BgrToRgbSwapsWholePixelsOnly) {
    // Seven bytes are two whole pixels and one left-over byte, which must arrive unchanged in its
    // place.
    const unsigned char source[7] = {1, 2, 3, 4, 5, 6, 7};
    unsigned char destination[7] = {};
    bgrToRgb(source, destination, 7);
    const unsigned char expected[7] = {3, 2, 1, 6, 5, 4, 7};
    EXPECT_TRUE(std::equal(destination, destination + 7, expected));
    bgrToRgb(source, destination, 0);
}

class ImageTextureGlTest : public DrawingGlTest {};

TEST_F(ImageTextureGlTest, PngTextureHasTheImageSizeAndOrientation) {
    kivtest::TempDir dir;
    int width = 0, height = 0;
    const unsigned int texture = LoadOpenGLTexture(writeStripedPng(dir, 2), width, height);
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 3);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint textureWidth = 0, textureHeight = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &textureWidth);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &textureHeight);
    EXPECT_EQ(textureWidth, 2);
    EXPECT_EQ(textureHeight, 3);
    // Without interpolation each screen pixel takes the colour of one texel. Three rows over 64
    // pixels put y = 60 in the third row (60.5 / 64 x 3 is about 2.8) and y = 4 in the first;
    // linear filtering could blend neighbouring stripes there.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    state->usePlainTextureShader();
    const auto screen = box(0, 0, 64, 64);
    const float texCoords[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    state->getPlainTextureShader()->drawTexturedQuad(screen.data(), texCoords, texture, false);
    EXPECT_TRUE(nearColor(pixel(32, 60), {255, 0, 0, 255}));  // the image's top row on top
    EXPECT_TRUE(nearColor(pixel(32, 4), {0, 0, 255, 255}));
    glDeleteTextures(1, &texture);
    EXPECT_EQ(LoadOpenGLTexture((dir / "missing.png").string()), 0u);
}

TEST_F(ImageTextureGlTest, BmpPixelsUploadAsRgbTexture) {
    kivtest::TempDir dir;
    writeBytes(dir / "tile.bmp", bmpBytes(256, 2));
    int width = 0, height = 0;
    unsigned char* pixels = nullptr;
    loadBmpRgb((dir / "tile.bmp").string(), width, height, pixels);
    ASSERT_NE(pixels, nullptr);
    const unsigned int texture = createTextureFromPixels(width, height, 3, pixels);
    // The buffer goes before the texture is read back, so the checks below depend on the texture
    // having its own copy.
    delete[] pixels;
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint textureWidth = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &textureWidth);
    EXPECT_EQ(textureWidth, 256);
    std::vector<unsigned char> back(256 * 2 * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, back.data());
    EXPECT_EQ(back[0], 200);
    EXPECT_EQ(back[1], 100);
    EXPECT_EQ(back[2], 0);
    glDeleteTextures(1, &texture);
}

}  // namespace
