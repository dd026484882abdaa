#pragma once

#include <array>
#include <cstdint>

/// One line height the fonts are made for: the file key, the descent below the
/// text line, the line height a caller asks for and the cell the glyphs sit in.
struct FontSizeEntry {
    std::int32_t descent;
    std::int32_t lineHeight;
    std::int32_t cellReference;
};

struct FontSizeKey {
    std::int32_t key;
    FontSizeEntry entry;
};

/// The layout of a ".bff" glyph sheet file, shared by the reader and the font builder.
namespace BitmapFontFormat {

inline constexpr std::uint8_t MAGIC_1 = 0xBF;
inline constexpr std::uint8_t MAGIC_2 = 0xF2;
inline constexpr int OFFSET_IMAGE_WIDTH = 2;
inline constexpr int OFFSET_IMAGE_HEIGHT = 6;
inline constexpr int OFFSET_CELL_WIDTH = 10;
inline constexpr int OFFSET_CELL_HEIGHT = 14;
inline constexpr int OFFSET_BITS_PER_PIXEL = 18;
inline constexpr int OFFSET_BASE_CHAR = 19;
inline constexpr int OFFSET_WIDTHS = 20;
inline constexpr int HEADER_SIZE = 276;

inline constexpr const char* FOLDER = "Data/fonts/";
inline constexpr const char* NAME_PREFIX = "DINPro-Medium-";
inline constexpr const char* EXTENSION = "bff";

/// Every font file there is; keys without an entry have no file.
inline constexpr std::array<FontSizeKey, 28> SIZE_TABLE = {{
    {12, {2, 11, 32}}, {13, {2, 12, 32}}, {14, {2, 13, 32}}, {15, {2, 14, 32}}, {16, {3, 16, 32}},
    {17, {3, 17, 32}}, {19, {3, 18, 32}}, {20, {4, 19, 32}}, {21, {4, 20, 32}}, {22, {4, 22, 32}},
    {24, {4, 23, 32}}, {25, {4, 24, 32}}, {26, {4, 25, 32}}, {27, {4, 26, 32}}, {29, {5, 28, 32}},
    {30, {5, 29, 32}}, {31, {5, 30, 32}}, {33, {5, 31, 64}}, {34, {5, 32, 64}}, {36, {6, 34, 64}},
    {37, {6, 35, 64}}, {38, {6, 36, 64}}, {39, {6, 37, 64}}, {40, {6, 38, 64}}, {42, {6, 40, 64}},
    {44, {6, 42, 64}}, {46, {6, 44, 64}}, {48, {6, 46, 64}},
}};

}  // namespace BitmapFontFormat
