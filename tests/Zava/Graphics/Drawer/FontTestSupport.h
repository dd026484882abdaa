#pragma once

#include "Zava/Graphics/Drawer/BitmapFontFormat.h"
#include "Zava/Graphics/Drawer/FontCache.h"
#include "Zava/Graphics/Drawer/TextRenderer.h"
#include "Zava/Graphics/Utils/ResourceFolder.h"
#include "tests/Zava/Graphics/Drawer/DrawingGlTest.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fonttest {

/// The fonts the build renders into the build tree.
inline std::filesystem::path generatedFontFolder() {
    return std::filesystem::path(kivtest::binaryDir()) / "Data" / "fonts";
}

inline std::filesystem::path generatedFont(int key) {
    return generatedFontFolder() / (std::string(BitmapFontFormat::NAME_PREFIX) + std::to_string(key) + ".bff");
}

inline std::vector<std::uint8_t> readBytes(const std::filesystem::path& file) {
    const std::string text = kivtest::readFile(file);
    return {text.begin(), text.end()};
}

inline void putInt32(std::vector<std::uint8_t>& bytes, int offset, std::int32_t value) {
    for (int k = 0; k < 4; ++k) {
        bytes[static_cast<std::size_t>(offset + k)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * k));
    }
}

/// Header fields of a hand-made font file.
struct SheetHeader {
    std::int32_t imageWidth = 16;
    std::int32_t imageHeight = 16;
    std::int32_t cellWidth = 4;
    std::int32_t cellHeight = 4;
    int bitsPerPixel = 8;
    int baseChar = 0;
};

/// A font file whose sheet is exactly as large as the header announces, every
/// character 1 pixel wide unless a width is given; pixels all set.
inline std::vector<std::uint8_t> makeFontFile(const SheetHeader& header, const std::array<int, 256>* widths = nullptr) {
    const std::int64_t pixelBytes =
        static_cast<std::int64_t>(header.bitsPerPixel / 8) * header.imageWidth * header.imageHeight;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(BitmapFontFormat::HEADER_SIZE + pixelBytes), 0xFF);
    bytes[0] = BitmapFontFormat::MAGIC_1;
    bytes[1] = BitmapFontFormat::MAGIC_2;
    putInt32(bytes, BitmapFontFormat::OFFSET_IMAGE_WIDTH, header.imageWidth);
    putInt32(bytes, BitmapFontFormat::OFFSET_IMAGE_HEIGHT, header.imageHeight);
    putInt32(bytes, BitmapFontFormat::OFFSET_CELL_WIDTH, header.cellWidth);
    putInt32(bytes, BitmapFontFormat::OFFSET_CELL_HEIGHT, header.cellHeight);
    bytes[BitmapFontFormat::OFFSET_BITS_PER_PIXEL] = static_cast<std::uint8_t>(header.bitsPerPixel);
    bytes[BitmapFontFormat::OFFSET_BASE_CHAR] = static_cast<std::uint8_t>(header.baseChar);
    for (int c = 0; c < 256; ++c) {
        bytes[static_cast<std::size_t>(BitmapFontFormat::OFFSET_WIDTHS + c)] =
            static_cast<std::uint8_t>(widths != nullptr ? (*widths)[static_cast<std::size_t>(c)] : 1);
    }
    return bytes;
}

/// An installation tree of the source tree's shaders and the generated fonts.
class ResourceTree {
public:
    ResourceTree() {
        std::filesystem::create_directories(folder.path() / "Data");
        std::filesystem::create_directory_symlink(std::filesystem::path(kivtest::sourceDir()) / "Data" / "Map",
                                                  folder.path() / "Data" / "Map");
        std::filesystem::create_directory_symlink(generatedFontFolder(), folder.path() / "Data" / "fonts");
    }
    std::string root() const { return folder.path().string(); }

private:
    kivtest::TempDir folder;
};

}  // namespace fonttest

/// A headless target whose installation tree holds the generated fonts; the
/// fonts and text textures of one test are dropped with its context.
class TextGlTest : public DrawingGlTest {
protected:
    explicit TextGlTest(int width = 64, int height = 64) : DrawingGlTest(width, height) {}

    void SetUp() override {
        DrawingGlTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        setResourceFolder(tree.root());
    }

    void TearDown() override {
        TextRenderer::destroyInstance();
        releaseFonts();
        DrawingGlTest::TearDown();
    }

    fonttest::ResourceTree tree;
};
