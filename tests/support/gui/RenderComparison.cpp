/*
 * Compares what a test drew into a GlTarget with a stored PNG, or stores it as the new one. The
 * target's pixels are first brought into the files' row order and made opaque; they are then
 * written as the expected image in update mode, or compared with it byte by byte. A case that
 * passes writes no pictures: the actual image is written on a failure, and the difference image
 * only when both sizes agree. The outcome goes to GoogleTest and is not returned, so a caller that
 * must stop after a failure has to ask GoogleTest for it.
 */
#include "tests/support/gui/RenderComparison.h"

#include "tests/support/GlTarget.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace kivtest {

namespace {

using Pixels = std::vector<std::uint8_t>;

// Pixel buffers here are RGBA without padding between rows. The PNG reader asks for four channels
// whatever the file holds, so one index means the same byte in the actual and the expected image.
constexpr int CHANNELS = 4;

// Exactly "1" asks for an update; an unset variable, an empty one or "true" leaves the comparison
// on.
bool updateRequested() {
    const char* value = std::getenv("KIV_UPDATE_RENDERINGS");
    return value != nullptr && std::string(value) == "1";
}

/// Top row first, as image files store them, and opaque: the screen shows no
/// alpha, while blending leaves some in the target.
Pixels topRowFirst(const GlTarget& target) {
    const Pixels bottomFirst = target.pixels();
    const std::size_t row = static_cast<std::size_t>(target.width()) * CHANNELS;
    Pixels flipped(bottomFirst.size());
    for (int y = 0; y < target.height(); ++y) {
        // With a height of 3, y = 0 takes row 2, y = 1 row 1 and y = 2 row 0.
        const std::size_t from = static_cast<std::size_t>(target.height() - 1 - y) * row;
        std::copy_n(bottomFirst.begin() + static_cast<std::ptrdiff_t>(from), row,
                    flipped.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row));
    }
    // Byte 3 is the first pixel's alpha, and steps of four reach the others: 3, 7, 11.
    for (std::size_t alpha = 3; alpha < flipped.size(); alpha += CHANNELS) {
        flipped[alpha] = 255;
    }
    return flipped;
}

bool writePng(const std::filesystem::path& file, int width, int height, const Pixels& pixels) {
    // The PNG writer creates no folders. A folder that cannot be made throws here instead of
    // giving false.
    std::filesystem::create_directories(file.parent_path());
    // This flag too is process-wide; the rows are already top first, so a flip left on would turn
    // the file upside down.
    stbi_flip_vertically_on_write(0);
    return stbi_write_png(file.string().c_str(), width, height, CHANNELS, pixels.data(), width * CHANNELS) != 0;
}

bool readPng(const std::string& file, int& width, int& height, Pixels& pixels) {
    // Receives the file's own channel count, which is not needed as the data comes converted to
    // four channels.
    int channels = 0;
    // The flag is process-wide, and the program's image loader sets it for its textures.
    stbi_set_flip_vertically_on_load(0);
    const std::unique_ptr<stbi_uc, void (*)(void*)> data(stbi_load(file.c_str(), &width, &height, &channels, CHANNELS),
                                                         stbi_image_free);
    if (!data) {
        return false;
    }
    // Widened before multiplying, so that the byte count is not computed in int.
    pixels.assign(data.get(), data.get() + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * CHANNELS);
    return true;
}

}  // namespace

std::string expectedRenderingPath(const std::string& caseName) {
    return sourceDir() + "/tests/render/" + caseName + "/expected.png";
}

std::string renderOutputFolder(const std::string& caseName) {
    return testOutputFolder() + "/render/" + caseName;
}

void expectRendering(const GlTarget& target, const std::string& caseName, const RenderTolerance& tolerance) {
    const Pixels actual = topRowFirst(target);
    const std::string expectedFile = expectedRenderingPath(caseName);
    // Update mode returns before any comparison, so a run with it on reports no differences.
    if (updateRequested()) {
        ASSERT_TRUE(writePng(expectedFile, target.width(), target.height(), actual)) << expectedFile;
        std::cerr << "Wrote the expected rendering " << expectedFile << " (look at it before committing it)\n";
        return;
    }

    const std::filesystem::path folder = renderOutputFolder(caseName);
    const std::filesystem::path actualFile = folder / "actual.png";
    const std::filesystem::path diffFile = folder / "diff.png";
    int width = 0;
    int height = 0;
    Pixels expected;
    // A file that cannot be decoded ends here like a missing one; the actual image is still
    // written, so that there is something to look at.
    if (!readPng(expectedFile, width, height, expected)) {
        writePng(actualFile, target.width(), target.height(), actual);
        ADD_FAILURE() << "No expected rendering " << expectedFile << "; actual: " << actualFile.string()
                      << " (KIV_UPDATE_RENDERINGS=1 writes it)";
        return;
    }
    // Must come before the loop below, which reads the expected image at the actual image's
    // offsets and would run past the end of a smaller one.
    if (width != target.width() || height != target.height()) {
        writePng(actualFile, target.width(), target.height(), actual);
        ADD_FAILURE() << "Rendering " << caseName << " is " << target.width() << " x " << target.height()
                      << ", expected " << width << " x " << height << "; actual: " << actualFile.string();
        return;
    }

    // The difference image shows the actual rendering dimmed, with the pixels that are off in red.
    Pixels diff(actual.size());
    std::size_t off = 0;
    int largest = 0;
    for (std::size_t pixel = 0; pixel < actual.size(); pixel += CHANNELS) {
        int difference = 0;
        for (std::size_t c = 0; c < CHANNELS; ++c) {
            // A pixel counts by its worst channel, not by the sum: differences of 1, 3 and 0 make
            // 3. Alpha takes part, and as the actual one is always 255, transparency in the
            // expected file counts as a difference.
            difference = std::max(difference, std::abs(static_cast<int>(actual[pixel + c]) - expected[pixel + c]));
        }
        largest = std::max(largest, difference);
        // The limit itself still passes: with 2 allowed, a difference of 2 is fine and 3 is off.
        const bool isOff = difference > tolerance.maxChannelDifference;
        off += isOff ? 1 : 0;
        for (std::size_t c = 0; c < 3; ++c) {
            // A matching channel is cut to a third, 90 to 30, so that the pure red of the others
            // stands out.
            diff[pixel + c] = isOff ? (c == 0 ? 255 : 0) : static_cast<std::uint8_t>(actual[pixel + c] / 3);
        }
        diff[pixel + 3] = 255;
    }
    // The share of pixels, not bytes: 5 off in 10000 make 0.0005. With 0.0 allowed, a single pixel
    // off fails the case.
    const double fraction = static_cast<double>(off) / static_cast<double>(actual.size() / CHANNELS);
    if (fraction > tolerance.maxFractionOff) {
        writePng(actualFile, width, height, actual);
        writePng(diffFile, width, height, diff);
        ADD_FAILURE() << "Rendering " << caseName << ": " << off << " pixels (" << fraction * 100.0
                      << " %) differ by more than " << tolerance.maxChannelDifference << " (largest " << largest
                      << "), allowed " << tolerance.maxFractionOff * 100.0 << " %\n  expected: " << expectedFile
                      << "\n  actual:   " << actualFile.string() << "\n  diff:     " << diffFile.string();
    }
}

}  // namespace kivtest
