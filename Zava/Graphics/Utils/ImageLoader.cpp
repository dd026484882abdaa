/*
 * Turns image files and raw byte arrays into pixel buffers and OpenGL textures. One path decodes
 * through stb_image, uploads the result with createTextureFromPixels and frees the buffer straight
 * after. The other reads 24-bit bitmaps by hand and passes their bytes through bgrToRgb, without
 * touching OpenGL. The two paths allocate differently, so buffers from loadImagePixels go back to
 * stb_image, while those from loadBmpRgb need delete[]. The texture functions need a current
 * OpenGL context on the calling thread.
 */
#include "Zava/Graphics/Utils/ImageLoader.h"

#include "Zava/Graphics/Drawer/FrameRecorder.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <GL/gl.h>
#include <stb_image.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using zuz::modules::DRAW;

// Larger images are refused rather than allocated: no picture of the
// installation tree comes near this.
constexpr std::int64_t MAX_IMAGE_SIDE = 16384;

// unique_ptr calls its deleter only for a non-null pointer, so fclose is never handed the null of
// a failed fopen.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Assembles the value lowest byte first, whatever the byte order of the machine: 0x2C 0x01 0x00
// 0x00 gives 44 + 256 = 300. The shifts are done unsigned because a top byte of 128 or more would
// otherwise reach the sign bit.
std::int32_t readInt32(const unsigned char* bytes) {
    const std::uint32_t value = static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
                                (static_cast<std::uint32_t>(bytes[2]) << 16) |
                                (static_cast<std::uint32_t>(bytes[3]) << 24);
    return static_cast<std::int32_t>(value);
}

}  // namespace

unsigned char* loadImagePixels(const std::string& path, int& width, int& height, int& channels) {
    // The flip is a setting of stb_image itself, not of this call, so it also holds for later
    // loads elsewhere in the program.
    stbi_set_flip_vertically_on_load(1);
    // The header is read into locals, so refusing an oversized image leaves the caller's width,
    // height and channels untouched.
    int w = 0;
    int h = 0;
    int n = 0;
    // Refuse oversized images before decoding them.
    if (stbi_info(path.c_str(), &w, &h, &n) != 0 && (w > MAX_IMAGE_SIDE || h > MAX_IMAGE_SIDE)) {
        ZUZ_LOG(zuz::LOG_ERROR, DRAW, "Image " << path << " is too large: " << w << " x " << h);
        return nullptr;
    }
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 0);
    // A missing file is the caller's to report; a file that is there but cannot be decoded is logged here.
    if (pixels == nullptr && std::string(stbi_failure_reason()) != "can't fopen") {
        ZUZ_LOG(zuz::LOG_WARN, DRAW, "Image " << path << " cannot be decoded: " << stbi_failure_reason());
    }
    return pixels;
}

void freeImagePixels(unsigned char* pixels) {
    stbi_image_free(pixels);
}

unsigned int LoadOpenGLTexture(const std::string& path, int& width, int& height) {
    int channels = 0;
    unsigned char* pixels = loadImagePixels(path, width, height, channels);
    if (pixels == nullptr) {
        return 0;
    }
    const unsigned int texture = createTextureFromPixels(width, height, channels, pixels);
    // glTexImage2D has copied the pixels by now, so the texture does not depend on this buffer.
    stbi_image_free(pixels);
    return texture;
}

unsigned int LoadOpenGLTexture(const std::string& path) {
    int width = 0;
    int height = 0;
    return LoadOpenGLTexture(path, width, height);
}

unsigned int createTextureFromPixels(int width, int height, int channels, const unsigned char* pixels) {
    // Grey images are uploaded as luminance so that they show as grey, not red.
    GLenum format = GL_RGBA;
    switch (channels) {
        case 1:
            format = GL_LUMINANCE;
            break;
        case 2:
            format = GL_LUMINANCE_ALPHA;
            break;
        case 3:
            format = GL_RGB;
            break;
        default:
            format = GL_RGBA;
            break;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Only level 0 is uploaded. The default minifying filter expects mipmaps, and without this
    // line the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Rows are tightly packed: with the default alignment of 4 an RGB row of odd
    // width would be read past its end (and past the end of the array).
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    FrameRecorder::noteTextureContent();
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    // The previous alignment is put back for uploads elsewhere. The texture binding is not: it
    // ends at 0, so callers must bind again before drawing.
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glBindTexture(GL_TEXTURE_2D, 0);
    checkGlError(__FILE__, __LINE__, "");
    return texture;
}

// Source and destination must be different arrays: in place, the first write would destroy the
// byte that the third one needs. With 7 bytes, two pixels are swapped and byte 6 is copied.
void bgrToRgb(const unsigned char* source, unsigned char* destination, std::size_t byteCount) {
    // Only whole pixels are swapped; a trailing partial pixel is copied as it is
    // instead of reaching past the end of either array.
    const std::size_t pixelCount = byteCount / 3;
    for (std::size_t i = 0; i < pixelCount; ++i) {
        const std::size_t at = i * 3;
        destination[at] = source[at + 2];
        destination[at + 1] = source[at + 1];
        destination[at + 2] = source[at];
    }
    for (std::size_t at = pixelCount * 3; at < byteCount; ++at) {
        destination[at] = source[at];
    }
}

void loadBmpRgb(const std::string& path, int& width, int& height, unsigned char*& pixels) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return;
    }
    unsigned char headers[54];
    if (std::fread(headers, 1, sizeof headers, file.get()) != sizeof headers) {
        ZUZ_LOG(zuz::LOG_ERROR, DRAW, "Bitmap " << path << " is truncated in its headers.");
        pixels = nullptr;
        return;
    }
    // Width and height are written before they are checked, so a refused file leaves its own
    // values in them. Callers must judge success by pixels, and set it to null beforehand to
    // notice a file that did not open.
    width = readInt32(headers + 18);
    height = readInt32(headers + 22);
    const std::uint32_t dataOffset = static_cast<std::uint32_t>(readInt32(headers + 10));
    const int bitCount = headers[28] | (headers[29] << 8);
    // A negative height, which marks a top-down bitmap, is refused here as well. The side limit
    // caps the buffer at 16384 * 16384 * 3 = 805306368 bytes.
    if (width <= 0 || height <= 0 || width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE || bitCount != 24) {
        ZUZ_LOG(zuz::LOG_ERROR, DRAW,
                "Bitmap " << path << " refused: " << width << " x " << height << " with " << bitCount
                          << " bits per pixel.");
        pixels = nullptr;
        return;
    }
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    std::vector<unsigned char> read(size);
    if (std::fseek(file.get(), static_cast<long>(dataOffset), SEEK_SET) != 0 ||
        std::fread(read.data(), 1, size, file.get()) != size) {
        ZUZ_LOG(zuz::LOG_ERROR, DRAW, "Bitmap " << path << " is truncated: expected " << size << " bytes of pixels.");
        pixels = nullptr;
        return;
    }
    file.reset();
    auto converted = std::make_unique<unsigned char[]>(size);
    bgrToRgb(read.data(), converted.get(), size);
    // Ownership passes to the caller. Whatever pixels pointed to before is overwritten, not freed.
    pixels = converted.release();
}
