/*
 * Classifies single characters and moves a position through a text by returning indexes, with the
 * length of the text standing for "not found".
 */
#include "flightplan/parsers/IcaoText.h"

#include <cstring>

namespace zuz::fplparser::icaotext {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isSpaceOrDash(char c) {
    return c == '-' || isSpace(c);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t tokenEnd(const std::string& text, std::size_t pos) {
    while (pos < text.size() && !isSpaceOrDash(text[pos])) {
        ++pos;
    }
    // A start beyond the end skips the loop and is brought back to the length here.
    return pos < text.size() ? pos : text.size();
}

std::size_t nextDash(const std::string& text, std::size_t pos) {
    if (pos >= text.size()) {
        return text.size();
    }
    const std::size_t found = text.find('-', pos);
    return found == std::string::npos ? text.size() : found;
}

std::size_t skipSpace(const std::string& text, std::size_t pos) {
    while (pos < text.size() && isSpace(text[pos])) {
        ++pos;
    }
    return pos < text.size() ? pos : text.size();
}

bool holdsAt(const std::string& text, std::size_t pos, const char* word) {
    const std::size_t length = std::strlen(word);
    // The first test keeps the unsigned subtraction from wrapping and compare from throwing for a
    // position beyond the end.
    return pos <= text.size() && text.size() - pos >= length && text.compare(pos, length, word) == 0;
}

}  // namespace zuz::fplparser::icaotext
