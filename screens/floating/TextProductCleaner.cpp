/*
 * Caps and trims a text, then copies it in one pass from left to right without its level bands. At
 * each dot clean() asks bandEnd() whether a band starts there and, if so, resumes copying after
 * it. A failed match rereads no more than the characters up to the next dot, so the work stays
 * linear.
 */
#include "screens/floating/TextProductCleaner.h"

#include <cctype>

namespace Gui {

namespace {

bool isDigit(char c) {
    // The cast is needed because std::isdigit is undefined for negative values other than EOF, and
    // char may be signed.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool startsWith(const std::string& text, std::size_t at, const char* prefix) {
    return text.compare(at, std::char_traits<char>::length(prefix), prefix) == 0;
}

/// The end of the band ".SFC-FL<digits>" or ".FL<digits>-FL<digits>" starting at the dot, or the dot's
/// own position when none starts there.
std::size_t bandEnd(const std::string& text, std::size_t dot) {
    std::size_t at = dot + 1;
    if (startsWith(text, at, "SFC")) {
        at += 3;
    } else if (startsWith(text, at, "FL") && at + 2 < text.size() && isDigit(text[at + 2])) {
        at += 2;
        while (at < text.size() && isDigit(text[at])) {
            ++at;
        }
    } else {
        return dot;
    }
    if (!startsWith(text, at, "-FL")) {
        return dot;
    }
    at += 3;
    while (at < text.size() && isDigit(text[at])) {
        ++at;
    }
    return at;
}

}  // namespace

std::string TextProductCleaner::clean(const std::string& text) {
    std::string trimmed = text.substr(0, MAX_TEXT_BYTES);
    const std::size_t last = trimmed.find_last_not_of(" \n\r\t");
    // A text of nothing but whitespace becomes empty.
    trimmed.erase(last == std::string::npos ? 0 : last + 1);

    std::string cleaned;
    cleaned.reserve(trimmed.size());
    std::size_t at = 0;
    while (at < trimmed.size()) {
        if (trimmed[at] == '.') {
            const std::size_t end = bandEnd(trimmed, at);
            if (end != at) {
                // In "A.FL100-FL240 B" the dot is at 1 and the band ends at 13, which leaves "A
                // B".
                at = end;
                continue;
            }
        }
        cleaned += trimmed[at];
        ++at;
    }
    return cleaned;
}

}  // namespace Gui
