/*
 * Measures a string into a box and later prints it from that box, so layout must run before
 * drawing.
 */
#include "Zava/Graphics/GUI/Components/TextBlockString.h"

#include "Zava/Graphics/Drawer/BitmapFont.h"

#include <cmath>

namespace Gui {

namespace {

/// Half up, below zero too (lines below the first have negative y).
int roundToPixel(double value) {
    // For -2.5 this gives floor(-2.0) = -2, where std::round would give -3.
    return static_cast<int>(std::floor(value + 0.5));
}

}  // namespace

TextBlockString::TextBlockString(BitmapFont* font, const std::string& text, const Color& color)
    : TextBlock(font), mText(text), mColor(color) {}

Point TextBlockString::layout(Point start) {
    const double x = start.x;
    const double y = start.y;
    const double width = mFont->getTextWidth(mText);
    // The start is the top of the line, so the box reaches down from it by one line height.
    mBox = Box{x, x + width, y - mFont->getLineHeight(), y};
    return {roundToPixel(x + width), roundToPixel(y)};
}

void TextBlockString::drawText() {
    printIn(mColor);
}

void TextBlockString::printIn(const Color& color) const {
    mFont->bindTexture();
    mFont->print(mText, roundToPixel(mBox.left), roundToPixel(mBox.bottom), color);
}

}  // namespace Gui
