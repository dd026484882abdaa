/*
 * Stores each wrapped line in the caller's vector, which must outlive the wrapper because only its
 * address is kept.
 */
#include "Zava/Graphics/Drawer/LineParsingTextWrapper.h"

LineParsingTextWrapper::LineParsingTextWrapper(const ITextFont* font, const std::string& text, int maxLineWidth,
                                               std::vector<std::string>& lines)
    : TextWrapper(font, text, maxLineWidth), lines(&lines) {}

void LineParsingTextWrapper::emitLine() {
    lines->push_back(line);
    TextWrapper::emitLine();
}
