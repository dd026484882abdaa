#pragma once

#include <string>

struct Color;
struct GlyphQuads;

/// What the text wrappers need of a font: widths to break lines by, and the
/// laying out and drawing of the lines they print. The bitmap font gives it.
class ITextFont {
public:
    virtual ~ITextFont() = default;

    virtual int getLineHeight() const = 0;
    virtual int getCharWidth(unsigned char character) const = 0;
    /// Sum of the advance widths of every byte; line breaks are not interpreted.
    virtual int getTextWidth(const std::string& text) const = 0;
    /// Appends the glyph triangles of one line whose line box starts at (x, y).
    virtual void layoutText(const std::string& text, int x, int y, GlyphQuads& quads) const = 0;
    /// One draw call of the tinted "Texture" program; binds nothing, selects no program.
    virtual void drawQuads(const GlyphQuads& quads, const Color& color) const = 0;
};
