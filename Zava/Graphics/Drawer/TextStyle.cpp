/*
 * Measures, wraps, shortens and prints text by passing the work on to the font the style holds.
 * The printing calls first select the plain texture shader and bind the font's texture. The
 * wrapping calls raise the width to at least that of an M, the limit below which TextWrapper
 * refuses to work.
 */
#include "Zava/Graphics/Drawer/TextStyle.h"

#include "Zava/Graphics/Drawer/BitmapFont.h"
#include "Zava/Graphics/Drawer/FontCache.h"
#include "Zava/Graphics/Drawer/GlState.h"

#include <algorithm>

namespace {

// A window laid out narrower than one character, or not laid out yet, wraps to
// the narrowest width the wrapper takes rather than to none.
int minimumWrapWidth(const BitmapFont& font) {
    return font.getTextWidth("M");
}

}  // namespace

TextStyle::TextStyle(BitmapFont* font, const Color& color) : color(color), font(font) {}

BitmapFont* TextStyle::setFontHeightMm(double millimetres) {
    font = getFontByMillimetres(millimetres);
    return font;
}

int TextStyle::getLineHeight() const {
    return font->getLineHeight();
}

int TextStyle::getDescent() const {
    return font->getDescent();
}

int TextStyle::getTextWidth(const std::string& text) const {
    return font->getTextWidth(text);
}

int TextStyle::getMaxLineWidth(const std::string& text) const {
    return font->getMaxLineWidth(text);
}

int TextStyle::getWrappedLineCount(const std::string& text, int maxWidth) const {
    // With an M 12 pixels wide, a maxWidth of 5 is wrapped at 12.
    return font->getWrappedLineCount(text, std::max(maxWidth, minimumWrapWidth(*font)));
}

int TextStyle::getWrappedHeight(const std::string& text, int maxWidth) const {
    return font->getWrappedHeight(text, std::max(maxWidth, minimumWrapWidth(*font)));
}

void TextStyle::print(const std::string& text, int x, int y) const {
    glState->usePlainTextureShader();
    font->bindTexture();
    font->print(text, x, y, color);
}

int TextStyle::printWrapped(const std::string& text, int x, int y, int maxWidth) const {
    glState->usePlainTextureShader();
    font->bindTexture();
    return font->printWrapped(text, x, y, color, std::max(maxWidth, minimumWrapWidth(*font)), wrapMode);
}

// Only fills the quads, so one layout can be drawn many times; drawLayout uses the colour and font
// the style holds at that moment.
void TextStyle::layoutText(const std::string& text, int x, int y, GlyphQuads& quads) const {
    font->layoutText(text, x, y, quads);
}

void TextStyle::drawLayout(const GlyphQuads& quads) const {
    glState->usePlainTextureShader();
    font->bindTexture();
    font->drawQuads(quads, color);
}

// With characters 10 wide, a suffix 8 wide and maxWidth 35, "ABCDE" stops the first loop at i = 3
// with sum 40. Stepping back tries 30 + 8, which is too wide, then 20 + 8, which fits, so "AB" and
// the suffix are returned.
std::string TextStyle::elideText(const std::string& text, int maxWidth, const std::string& suffix) const {
    if (font->getTextWidth(text) <= maxWidth) {
        return text;
    }
    const int suffixWidth = font->getTextWidth(suffix);
    // The cast keeps characters above 127 from turning into negative codes where char is signed.
    const auto widthAt = [&](std::size_t k) { return font->getCharWidth(static_cast<unsigned char>(text[k])); };
    // The whole text is too wide, so some running sum exceeds the width before the end.
    std::size_t i = 0;
    int sum = 0;
    for (; i < text.size(); ++i) {
        sum += widthAt(i);
        if (sum > maxWidth) {
            break;
        }
    }
    while (i > 0) {
        // Removing character i leaves the width of the first i characters, the prefix being tried.
        sum -= widthAt(i);
        if (sum + suffixWidth <= maxWidth) {
            break;
        }
        --i;
    }
    return text.substr(0, i) + suffix;
}
