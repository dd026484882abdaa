/*
 * Turns finished pixel arrays into image files, PNG through stb_image_write and BMP byte by byte.
 * Both writers create the target's folder, fill a sibling file ending in .part and rename it to
 * the final name as the last step. A failed open, write or rename comes back as false.
 */
#include "tools/icongen/ImageWriters.h"

#include <stb_image_write.h>

#include <filesystem>
#include <fstream>

namespace icongen {

namespace {
void makeParent(const std::string& path) {
    const auto parent = std::filesystem::path(path).parent_path();
    // A bare file name has an empty parent, so there is no folder to create.
    if (!parent.empty()) {
        std::filesystem::create_directories(parent);
    }
}

void put(std::ofstream& out, std::uint32_t value, int bytes) {
    // Little-endian: 54 in four bytes comes out as 36 00 00 00 in hex.
    for (int k = 0; k < bytes; ++k) {
        out.put(static_cast<char>((value >> (8 * k)) & 0xFF));
    }
}
}  // namespace

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    makeParent(path);
    // Written to a temporary name and renamed, so that a build stopped halfway leaves no broken image.
    const std::string partial = path + ".part";
    // stb keeps this flag globally, so it is set here to keep the top row first.
    stbi_flip_vertically_on_write(0);
    if (stbi_write_png(partial.c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
        return false;
    }
    std::error_code error;
    std::filesystem::rename(partial, path, error);
    return !error;
}

bool writeBmp(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb) {
    makeParent(path);
    const std::string partial = path + ".part";
    {
        std::ofstream out(partial, std::ios::binary);
        if (!out) {
            return false;
        }
        // Rows are padded to a multiple of four bytes: width 5 needs 15, and (15 + 3) & ~3 gives
        // 16.
        const std::uint32_t stride = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
        const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(height);
        out.put('B');
        out.put('M');
        put(out, 54 + imageSize, 4);
        put(out, 0, 4);
        put(out, 54, 4);
        put(out, 40, 4);
        put(out, static_cast<std::uint32_t>(width), 4);
        // A positive height declares the rows bottom-up, hence the loop from the last row.
        put(out, static_cast<std::uint32_t>(height), 4);
        put(out, 1, 2);
        put(out, 24, 2);
        put(out, 0, 4);
        put(out, imageSize, 4);
        put(out, 2835, 4);
        put(out, 2835, 4);
        put(out, 0, 4);
        put(out, 0, 4);
        // The padding stays zero, since the loop below writes just the first width * 3 bytes.
        std::vector<char> line(stride, 0);
        for (int row = height - 1; row >= 0; --row) {
            for (int x = 0; x < width; ++x) {
                const std::size_t at = (static_cast<std::size_t>(row) * width + x) * 3;
                line[x * 3] = static_cast<char>(rgb[at + 2]);
                line[x * 3 + 1] = static_cast<char>(rgb[at + 1]);
                line[x * 3 + 2] = static_cast<char>(rgb[at]);
            }
            out.write(line.data(), static_cast<std::streamsize>(line.size()));
        }
        if (!out) {
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(partial, path, error);
    return !error;
}

}  // namespace icongen
