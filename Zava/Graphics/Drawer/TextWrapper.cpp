/*
 * Breaks a text into lines by moving one cursor, position, through it. Each round of process
 * handles one paragraph: its leading blanks, its words and the blanks between them, then its line
 * break. The pieces collect in line while lineWidth tracks their width, and emitLine takes every
 * finished line. A piece that does not fit may start a new line without moving the cursor, and is
 * then tried again there.
 */
#include "Zava/Graphics/Drawer/TextWrapper.h"

#include "Zava/Graphics/Drawer/ITextFont.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

namespace {

using zuz::modules::DRAW;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isBreak(char c) {
    return c == '\n' || c == '\r';
}

}  // namespace

TextWrapper::TextWrapper(const ITextFont* font, const std::string& text, int maxLineWidth)
    : font(font), text(&text), maxLineWidth(maxLineWidth) {}

TextWrapper::~TextWrapper() = default;

void TextWrapper::process() {
    if (done) {
        return;
    }
    if (maxLineWidth < font->getTextWidth("M")) {
        ZUZ_LOG(zuz::LOG_ERROR, DRAW, "TextWrapper processing called on too narrow maxLineWidth = " << maxLineWidth);
        // done stays false, so the line count remains 0 and a later call checks the width again.
        return;
    }
    while (static_cast<std::size_t>(position) < text->size()) {
        skipLeadingSpaces();
        processWords();
        handleLineBreak();
    }
    // An empty text still makes one line, and a final newline opens an empty last one: "a\n"
    // counts as two lines.
    if (text->empty() || text->back() == '\n') {
        handleLineBreak();
    }
    done = true;
}

int TextWrapper::getLineCount() {
    process();
    return lineCount;
}

// An override must also leave line empty and lineWidth at 0, because startNewLine appends the
// indent right after this call.
void TextWrapper::emitLine() {
    line.clear();
    ++lineCount;
    lineWidth = 0;
}

bool TextWrapper::fits(std::int64_t width) const {
    // In 64 bits: the "no limit" width of the measuring callers is the largest int32.
    return static_cast<std::int64_t>(lineWidth) + width <= maxLineWidth;
}

// A line holding nothing but the repeated indent counts as empty. Moving on to another line would
// gain no room there, so callers place something instead of breaking again.
bool TextWrapper::holdsOnlyIndent() const {
    return line.size() <= static_cast<std::size_t>(indentCount);
}

bool TextWrapper::atBlank() const {
    const std::size_t at = static_cast<std::size_t>(position);
    return at < text->size() && isBlank((*text)[at]);
}

void TextWrapper::appendBlank() {
    line += ' ';
    lineWidth += font->getCharWidth(' ');
}

// Mode 1 skips the blanks, mode 0 keeps them, and mode 2 also counts them so that startNewLine can
// repeat them. The width is not checked here.
void TextWrapper::skipLeadingSpaces() {
    indentCount = 0;
    while (atBlank()) {
        if (wrapMode == 0 || wrapMode == 2) {
            appendBlank();
        }
        if (wrapMode == 2) {
            ++indentCount;
        }
        ++position;
    }
}

void TextWrapper::processWords() {
    while (static_cast<std::size_t>(position) < text->size() && !isBreak((*text)[static_cast<std::size_t>(position)])) {
        if (atBlank()) {
            processSpaces();
        } else {
            processWord();
        }
    }
}

void TextWrapper::processSpaces() {
    bool overflow = false;
    while (atBlank()) {
        if (fits(font->getCharWidth(' '))) {
            appendBlank();
            ++position;
        } else if (wrapMode == 0) {
            // A blank wider than an empty line would be carried forever: place it.
            if (holdsOnlyIndent()) {
                appendBlank();
                ++position;
            } else {
                // The cursor stays on this blank, which is placed on the new line by the next
                // call.
                startNewLine();
                return;
            }
        } else {
            // In modes 1 and 2 the blanks that do not fit are dropped, and the whole run causes a
            // single line break.
            overflow = true;
            ++position;
        }
    }
    if (overflow) {
        startNewLine();
    }
}

// Places the word whole if it fits, otherwise retries it on a new line, and splits it only when
// the line is still empty. With maxLineWidth 50 and no indent, a word of 12 glyphs, each 8 wide,
// is split into 6 and 6, since 48 fits and 56 does not.
void TextWrapper::processWord() {
    const std::size_t begin = static_cast<std::size_t>(position);
    std::size_t end = begin;
    std::int64_t width = 0;
    while (end < text->size() && !isBlank((*text)[end]) && !isBreak((*text)[end])) {
        width += font->getCharWidth(static_cast<unsigned char>((*text)[end]));
        ++end;
    }
    if (fits(width)) {
        line.append(*text, begin, end - begin);
        lineWidth += static_cast<std::int32_t>(width);
        position = static_cast<std::int32_t>(end);
        return;
    }
    if (!holdsOnlyIndent()) {
        startNewLine();
        return;
    }
    // Negative when the indent alone is wider than the line; the loop then takes nothing and count
    // is raised to 1 below.
    const std::int64_t room = static_cast<std::int64_t>(maxLineWidth) - lineWidth;
    std::size_t count = 0;
    std::int64_t prefixWidth = 0;
    while (begin + count < end) {
        const int next = font->getCharWidth(static_cast<unsigned char>((*text)[begin + count]));
        if (prefixWidth + next > room) {
            break;
        }
        prefixWidth += next;
        ++count;
    }
    // A glyph wider than the room left still takes a line of its own, so the scan always advances.
    if (count == 0) {
        prefixWidth = font->getCharWidth(static_cast<unsigned char>((*text)[begin]));
        count = 1;
    }
    line.append(*text, begin, count);
    lineWidth += static_cast<std::int32_t>(prefixWidth);
    position += static_cast<std::int32_t>(count);
    // Only such a glyph can be the whole rest of its word; the next word then breaks the line.
    if (begin + count < end) {
        startNewLine();
    }
}

// With glyphs 10 wide, width 50 and mode 2, "  ab cd" becomes "  ab" and "  cd": the blank after
// "ab" is trimmed and the indent of two is repeated.
void TextWrapper::startNewLine() {
    if (wrapMode == 1 || wrapMode == 2) {
        trimTrailingSpaces();
    }
    emitLine();
    for (std::int32_t k = 0; k < indentCount; ++k) {
        appendBlank();
    }
}

// Ends a paragraph, also at the end of the text where there is no break character. A "\r\n" or
// "\n\r" pair counts as one break, while "\n\n" is two and leaves an empty line between.
void TextWrapper::handleLineBreak() {
    const std::size_t at = static_cast<std::size_t>(position);
    if (at + 1 < text->size()) {
        const char first = (*text)[at];
        const char second = (*text)[at + 1];
        if ((first == '\n' && second == '\r') || (first == '\r' && second == '\n')) {
            keepBreak(first);
            ++position;
        }
    }
    const std::size_t now = static_cast<std::size_t>(position);
    if (now < text->size() && isBreak((*text)[now])) {
        keepBreak((*text)[now]);
    }
    ++position;
    if (wrapMode == 1 || wrapMode == 2) {
        trimTrailingSpaces();
    }
    emitLine();
}

void TextWrapper::keepBreak(char c) {
    if (!skipLineBreaks) {
        line += c;
    }
}

// lineWidth is left as it was, because both callers emit the line next, which resets it. A line
// made only of blanks is not trimmed.
void TextWrapper::trimTrailingSpaces() {
    const std::size_t last = line.find_last_not_of(' ');
    if (last != std::string::npos && last + 1 < line.size()) {
        line.erase(last + 1);
    }
}
