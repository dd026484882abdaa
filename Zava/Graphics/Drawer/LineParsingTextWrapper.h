#pragma once

#include "Zava/Graphics/Drawer/TextWrapper.h"

#include <string>
#include <vector>

/// Collects the wrapped lines into the caller's vector (appended, not cleared).
class LineParsingTextWrapper : public TextWrapper {
public:
    LineParsingTextWrapper(const ITextFont* font, const std::string& text, int maxLineWidth,
                           std::vector<std::string>& lines);
    LineParsingTextWrapper(const ITextFont* font, std::string&& text, int maxLineWidth,
                           std::vector<std::string>& lines) = delete;

    /// False keeps the break characters at the end of the line they ended.
    void setSkipLineBreaks(bool skip) { skipLineBreaks = skip; }

protected:
    void emitLine() override;

private:
    std::vector<std::string>* lines;
};
