#pragma once

#include <cstdint>
#include <string>

class ITextFont;

/// Word wrapping of one text into lines of at most a given width, in one pass;
/// every finished line goes to emitLine. This one only counts lines.
///
/// Wrap modes: 0 keeps every blank and carries blanks that do not fit to the
/// next line; 1 drops a paragraph's leading blanks and the blanks a line breaks
/// at; 2 (the default) keeps a paragraph's leading blanks and repeats them on its
/// continuation lines. A tab counts as one blank. Every step places at least one
/// character, so any text and any font finish.
class TextWrapper {
public:
    /// The font and the text are not owned and must outlive the wrapper.
    TextWrapper(const ITextFont* font, const std::string& text, int maxLineWidth);
    /// A temporary text would be gone before the wrapper reads it.
    TextWrapper(const ITextFont* font, std::string&& text, int maxLineWidth) = delete;
    virtual ~TextWrapper();
    TextWrapper(const TextWrapper&) = delete;
    TextWrapper& operator=(const TextWrapper&) = delete;

    void setWrapMode(int mode) { wrapMode = mode; }
    /// Runs once; later calls do nothing. A width narrower than "M" is refused
    /// (logged) and emits nothing.
    void process();
    int getLineCount();

protected:
    /// Hands over the finished line and starts the next one.
    virtual void emitLine();

    const ITextFont* font;
    const std::string* text;
    std::int32_t maxLineWidth;
    std::int32_t wrapMode = 2;
    bool skipLineBreaks = true;
    std::int32_t position = 0;
    std::int32_t lineWidth = 0;
    std::int32_t indentCount = 0;
    std::string line;
    std::int32_t lineCount = 0;
    bool done = false;

private:
    bool fits(std::int64_t width) const;
    bool holdsOnlyIndent() const;
    bool atBlank() const;
    void appendBlank();
    void skipLeadingSpaces();
    void processWords();
    void processSpaces();
    void processWord();
    void startNewLine();
    void handleLineBreak();
    void keepBreak(char c);
    void trimTrailingSpaces();
};
