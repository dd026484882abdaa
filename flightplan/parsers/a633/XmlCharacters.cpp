/*
 * Finds characters outside XML's ranges, either raw in UTF-8 text or named by a numeric reference,
 * and words the reason for refusing them. Raw text is scanned byte by byte without full decoding,
 * while a reference is parsed to its number and tested with isAllowed. No state is kept between
 * calls.
 */
#include "flightplan/parsers/a633/XmlCharacters.h"

#include <cstdio>

namespace zuz::fplparser::a633 {

namespace {

/// Past the largest character, a reference stands for no character whatever its further digits.
constexpr char32_t kBeyondCharacters = 0x110000;

std::string codePoint(char32_t character) {
    char text[16];
    std::snprintf(text, sizeof(text), "U+%04X", static_cast<unsigned>(character));
    return text;
}

int digitValue(char c, bool hexadecimal) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (hexadecimal && c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (hexadecimal && c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

bool XmlCharacters::isAllowed(char32_t character) {
    return character == 0x9 || character == 0xA || character == 0xD || (character >= 0x20 && character <= 0xD7FF) ||
           (character >= 0xE000 && character <= 0xFFFD) || (character >= 0x10000 && character < kBeyondCharacters);
}

std::string XmlCharacters::refusal(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        char32_t forbidden = 0;
        // Bytes from 0x20 up pass here, lead and continuation bytes included; the forbidden
        // characters beyond ASCII are U+FFFE (EF BF BE) and U+FFFF (EF BF BF), matched below by
        // their three bytes.
        if (byte < 0x20 && !isAllowed(byte)) {
            forbidden = byte;
        } else if (byte == 0xEF && i + 2 < text.size() && text[i + 1] == '\xBF' &&
                   (text[i + 2] == '\xBE' || text[i + 2] == '\xBF')) {
            forbidden = text[i + 2] == '\xBE' ? 0xFFFE : 0xFFFF;
        } else {
            continue;
        }
        return "the document holds a character XML does not allow (" + codePoint(forbidden) + " at byte " +
               std::to_string(i) + ")";
    }
    return {};
}

std::string XmlCharacters::referenceRefusal(std::string_view reference) {
    constexpr std::size_t kShown = 16;
    // A capital 'X' is taken as decimal, finds no digit and is refused as incomplete.
    const bool hexadecimal = reference.substr(2, 1) == "x";
    std::size_t end = hexadecimal ? 3 : 2;
    const std::size_t firstDigit = end;
    char32_t value = 0;
    for (int digit = 0; end < reference.size() && (digit = digitValue(reference[end], hexadecimal)) >= 0; ++end) {
        value = value * (hexadecimal ? 16 : 10) + static_cast<char32_t>(digit);
        // Holding the value at the bound keeps long digit runs from wrapping round 32 bits:
        // "&#x100000041;" would otherwise end as 0x41, an allowed 'A'.
        value = value < kBeyondCharacters ? value : kBeyondCharacters;
    }
    // Refuses "&#x;" (no digit), "&#65" (text ends first) and "&#65a;" (stopped by another
    // character).
    if (end == firstDigit || end >= reference.size() || reference[end] != ';') {
        return "the document holds an '&#' that begins no complete character reference";
    }
    if (!isAllowed(value)) {
        const std::string_view shown = reference.substr(0, end + 1);
        return "the document refers to a character XML does not allow (" +
               std::string(shown.substr(0, kShown)) + (shown.size() > kShown ? "...)" : ")");
    }
    return {};
}

}  // namespace zuz::fplparser::a633
