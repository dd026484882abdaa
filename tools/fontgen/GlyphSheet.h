#pragma once

#include <cstdint>
#include <vector>

struct stbtt_fontinfo;

/// What one glyph sheet is made for: the line height callers ask for, the
/// descent of the base line above the line box's bottom, and the square cell.
struct GlyphSheetSize {
    int lineHeight;
    int descent;
    int cell;
};

/// Renders the 256 character codes of Latin-1 (cell n holds code n) of a font
/// into the bytes of a ".bff" file: 32 bits per pixel, white glyphs with
/// premultiplied coverage, 16 x 16 cells, advance widths rounded to pixels.
/// Control codes and characters the font lacks are empty with width 0.
std::vector<std::uint8_t> renderGlyphSheet(const stbtt_fontinfo& font, const GlyphSheetSize& size);
