/*
 * Breaks the text into lines through the base class, gathers each line's glyph quads as it is
 * emitted, then draws them all together.
 */
#include "Zava/Graphics/Drawer/PrintingTextWrapper.h"

#include "Zava/Graphics/Drawer/ITextFont.h"

PrintingTextWrapper::PrintingTextWrapper(const ITextFont* font, const std::string& text, int maxLineWidth)
    : TextWrapper(font, text, maxLineWidth) {}

int PrintingTextWrapper::print(int left, int top, const Color& color) {
    x = left;
    y = top;
    process();
    font->drawQuads(quads, color);
    return font->getLineHeight() * lineCount;
}

void PrintingTextWrapper::emitLine() {
    // With line height 12 and y = 100, a lineCount of 2 puts the line at 76.
    font->layoutText(line, x, y - font->getLineHeight() * lineCount, quads);
    TextWrapper::emitLine();
}
