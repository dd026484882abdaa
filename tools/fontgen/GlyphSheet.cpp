/*
 * Rasterises one TrueType font into an in-memory image of 256 equal square cells, preceded by a
 * header with the dimensions, the pixel depth and one advance width per code. The buffer starts
 * zeroed, so a skipped code keeps width 0 and a transparent cell without further work. For the
 * other codes the metrics fill the width table first, then the coverage bitmap is rendered into a
 * scratch buffer and copied, clipped, into the cell.
 */
#include "tools/fontgen/GlyphSheet.h"

#include "Zava/Graphics/Drawer/BitmapFontFormat.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int GRID = 16;
constexpr int BYTES_PER_PIXEL = 4;

// Stores the low byte first whatever the host's byte order: 256 becomes the bytes 0, 1, 0, 0. The
// caller must leave four bytes free from the offset on.
void putInt32(std::vector<std::uint8_t>& bytes, int offset, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int k = 0; k < 4; ++k) {
        bytes[static_cast<std::size_t>(offset + k)] = static_cast<std::uint8_t>(bits >> (8 * k));
    }
}

bool isControl(int code) {
    return code < 32 || (code >= 127 && code < 160);
}

}  // namespace

std::vector<std::uint8_t> renderGlyphSheet(const stbtt_fontinfo& font, const GlyphSheetSize& size) {
    const int imageSide = GRID * size.cell;
    std::vector<std::uint8_t> bytes(
        static_cast<std::size_t>(BitmapFontFormat::HEADER_SIZE) +
            static_cast<std::size_t>(imageSide) * static_cast<std::size_t>(imageSide) * BYTES_PER_PIXEL,
        0);
    bytes[0] = BitmapFontFormat::MAGIC_1;
    bytes[1] = BitmapFontFormat::MAGIC_2;
    putInt32(bytes, BitmapFontFormat::OFFSET_IMAGE_WIDTH, imageSide);
    putInt32(bytes, BitmapFontFormat::OFFSET_IMAGE_HEIGHT, imageSide);
    putInt32(bytes, BitmapFontFormat::OFFSET_CELL_WIDTH, size.cell);
    putInt32(bytes, BitmapFontFormat::OFFSET_CELL_HEIGHT, size.cell);
    bytes[BitmapFontFormat::OFFSET_BITS_PER_PIXEL] = 8 * BYTES_PER_PIXEL;
    bytes[BitmapFontFormat::OFFSET_BASE_CHAR] = 0;

    // Font units times this factor give pixels. It maps the font's full ascent-to-descent height
    // to the line height, so the advance and the bitmap below must use the same factor.
    const float scale = stbtt_ScaleForPixelHeight(&font, static_cast<float>(size.lineHeight));
    // The cell's top lies at the top of the line box; the base line sits the descent above its bottom.
    const int baseLine = size.lineHeight - size.descent;
    std::uint8_t* pixels = bytes.data() + BitmapFontFormat::HEADER_SIZE;
    std::vector<unsigned char> coverage;

    for (int code = 0; code < 256; ++code) {
        // Glyph index 0 is the font's "missing" glyph, so control codes and absent characters
        // share one way out.
        const int glyph = isControl(code) ? 0 : stbtt_FindGlyphIndex(&font, code);
        if (glyph == 0) {
            continue;
        }
        int advance = 0;
        int bearing = 0;
        stbtt_GetGlyphHMetrics(&font, glyph, &advance, &bearing);
        const int width = static_cast<int>(std::lround(static_cast<float>(advance) * scale));
        // The width is stored before the test for an empty bitmap, so that a space, which has no
        // pixels, still advances the pen. A scaled advance of 12.3 is stored as 12, one of 140 as
        // 127.
        bytes[static_cast<std::size_t>(BitmapFontFormat::OFFSET_WIDTHS + code)] =
            static_cast<std::uint8_t>(std::clamp(width, 0, 127));

        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
        // The box is relative to the pen position on the base line with y growing downwards, so y0
        // is negative for a glyph that rises above it.
        stbtt_GetGlyphBitmapBox(&font, glyph, scale, scale, &x0, &y0, &x1, &y1);
        const int glyphWidth = x1 - x0;
        const int glyphHeight = y1 - y0;
        if (glyphWidth <= 0 || glyphHeight <= 0) {
            continue;
        }
        coverage.assign(static_cast<std::size_t>(glyphWidth) * static_cast<std::size_t>(glyphHeight), 0);
        stbtt_MakeGlyphBitmap(&font, coverage.data(), glyphWidth, glyphHeight, glyphWidth, scale, scale, glyph);

        // Code 65 lands in column 1 of row 4; with a cell of 32 pixels its corner is at (32, 128).
        const int cellLeft = (code % GRID) * size.cell;
        const int cellTop = (code / GRID) * size.cell;
        for (int gy = 0; gy < glyphHeight; ++gy) {
            // With a line height of 20 and a descent of 4 the base line is row 16, so a glyph with
            // y0 = -12 starts in row 4. Rows outside the cell are dropped, or they would draw into
            // the cell above or below.
            const int y = baseLine + y0 + gy;
            if (y < 0 || y >= size.cell) {
                continue;
            }
            for (int gx = 0; gx < glyphWidth; ++gx) {
                // x0 already contains the left bearing and may be negative; such columns are cut
                // off, not shifted.
                const int x = x0 + gx;
                if (x < 0 || x >= size.cell) {
                    continue;
                }
                const std::uint8_t value = coverage[static_cast<std::size_t>(gy * glyphWidth + gx)];
                const std::size_t at =
                    (static_cast<std::size_t>(cellTop + y) * static_cast<std::size_t>(imageSide) +
                     static_cast<std::size_t>(cellLeft + x)) *
                    BYTES_PER_PIXEL;
                pixels[at + 0] = value;
                pixels[at + 1] = value;
                pixels[at + 2] = value;
                pixels[at + 3] = value;
            }
        }
    }
    return bytes;
}
