/*
 * Writes red-green-blue pixels to an uncompressed 24-bit BMP file one byte at a time, so the
 * result does not depend on the machine's byte order. The solid-colour writer fills a pixel buffer
 * and hands it to the general one, which puts out 54 bytes of headers and then the padded rows.
 */
#include "tests/support/BmpFile.h"

#include <cstdint>
#include <fstream>

namespace kivtest {

namespace {
// Lowest byte first, as BMP wants its numbers: 54 in four bytes becomes 54, 0, 0, 0.
void put(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int k = 0; k < bytes; ++k) {
        out.put(static_cast<char>((value >> (8 * k)) & 0xFF));
    }
}
}  // namespace

bool writeBmpRgb(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb) {
    std::ofstream out(path, std::ios::binary);
    if (!out) {
        return false;
    }
    // Rows are padded to a multiple of four bytes: a width of 3 needs 9 bytes and takes 12.
    const std::uint32_t stride = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(height);
    out.put('B');
    out.put('M');
    put(out, 54 + imageSize, 4);
    put(out, 0, 4);
    put(out, 54, 4);
    put(out, 40, 4);
    put(out, static_cast<std::uint32_t>(width), 4);
    put(out, static_cast<std::uint32_t>(height), 4);
    put(out, 1, 2);
    put(out, 24, 2);
    put(out, 0, 4);
    put(out, imageSize, 4);
    put(out, 2835, 4);
    put(out, 2835, 4);
    put(out, 0, 4);
    put(out, 0, 4);
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            const std::size_t at = (static_cast<std::size_t>(row) * width + x) * 3;
            // BMP stores a pixel as blue, green, red, hence the reversed order.
            out.put(static_cast<char>(rgb[at + 2]));
            out.put(static_cast<char>(rgb[at + 1]));
            out.put(static_cast<char>(rgb[at]));
        }
        for (std::uint32_t pad = static_cast<std::uint32_t>(width) * 3; pad < stride; ++pad) {
            out.put(0);
        }
    }
    // Stream failures stick, so this one test also reports a failed put further up.
    return static_cast<bool>(out);
}

bool writeSolidBmp(const std::string& path, int width, int height, unsigned char r, unsigned char g, unsigned char b) {
    std::vector<unsigned char> rgb;
    rgb.reserve(static_cast<std::size_t>(width * height) * 3);
    for (int i = 0; i < width * height; ++i) {
        rgb.insert(rgb.end(), {r, g, b});
    }
    return writeBmpRgb(path, width, height, rgb);
}

}  // namespace kivtest
