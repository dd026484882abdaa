#pragma once

#include "Zava/Graphics/Drawer/Color.h"
#include "Zava/Graphics/Drawer/GlyphQuads.h"

#include <cstdint>
#include <string>

class BitmapFont;

/// Colour, wrap mode and font through which text is measured, elided, laid out
/// and printed; a plain value, copied freely. The font comes from the font cache
/// and must be set before any other operation.
struct TextStyle {
    Color color;
    std::int32_t wrapMode = 2;
    BitmapFont* font = nullptr;

    TextStyle() = default;
    TextStyle(BitmapFont* font, const Color& color);

    void setColor(const Color& value) { color = value; }
    void setFont(BitmapFont* value) { font = value; }
    BitmapFont* setFontHeightMm(double millimetres);

    int getLineHeight() const;
    int getDescent() const;
    int getTextWidth(const std::string& text) const;
    int getMaxLineWidth(const std::string& text) const;
    /// Wrapped in mode 2 whatever wrapMode says.
    int getWrappedLineCount(const std::string& text, int maxWidth) const;
    int getWrappedHeight(const std::string& text, int maxWidth) const;

    /// With the caller's projection and blend mode.
    void print(const std::string& text, int x, int y) const;
    /// Returns the printed height; further lines lie one line height lower each.
    int printWrapped(const std::string& text, int x, int y, int maxWidth) const;
    void layoutText(const std::string& text, int x, int y, GlyphQuads& quads) const;
    void drawLayout(const GlyphQuads& quads) const;

    /// The text when it fits, otherwise its longest prefix that fits together
    /// with the suffix, followed by the suffix (the suffix alone at worst).
    std::string elideText(const std::string& text, int maxWidth, const std::string& suffix) const;
};
