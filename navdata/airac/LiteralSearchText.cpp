/*
 * Turns typed text into values a statement can bind, so that no character acts as a wildcard. For
 * prefix searches, caseFreePrefixRange folds the text with asciiLower, prefixEnd derives the upper
 * bound, and bindRange hands both ends to the statement. The other functions list case spellings,
 * quote a full-text phrase, or tell whether a trigram index can serve the text. None of them keeps
 * state.
 */
#include "navdata/airac/LiteralSearchText.h"

#include "navdata/sql/ISqlStatement.h"

#include <algorithm>

namespace nav {

namespace {

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

/// Bytes of the UTF-8 sequence a lead byte opens; 0 for a byte that cannot open one.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    // 0xC0 and 0xC1 are left out because they could only open overlong forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

}  // namespace

std::string asciiLower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

std::optional<std::string> prefixEnd(const std::string& prefix) {
    std::string end = prefix;
    // Raises the last byte that can still grow and drops trailing 0xFF bytes, which cannot: "AB"
    // gives "AC", "A" followed by 0xFF gives "B". An empty prefix, or one of 0xFF bytes alone, has
    // no end.
    while (!end.empty()) {
        const auto last = static_cast<unsigned char>(end.back());
        if (last != 0xFF) {
            end.back() = static_cast<char>(last + 1);
            return end;
        }
        end.pop_back();
    }
    return std::nullopt;
}

CaseFreePrefixRange caseFreePrefixRange(const std::string& prefix) {
    // NOCASE compares the lower-case forms, so the range ends after the lower-case form.
    std::optional<std::string> high = prefixEnd(asciiLower(prefix));
    if (high && high->back() == 'A') {
        // After '@' comes 'A', which NOCASE reads as 'a'; '[' ends the same texts, as no
        // lower-case form holds a capital letter.
        high->back() = '[';
    }
    // The low end keeps the typed case, as the NOCASE comparison folds it anyway: "Ab" gives the
    // range "Ab" to "ac".
    return {prefix, high};
}

void bindRange(sql::ISqlStatement& statement, const std::string& name, const std::string& low,
               const std::optional<std::string>& high) {
    statement.bindText(name + "_low", low);
    if (high) {
        statement.bindText(name + "_high", *high);
    } else {
        // A NULL here would make the comparison NULL, and the search would find nothing.
        statement.bindBlob(name + "_high", sql::ISqlStatement::Bytes{0});
    }
}

std::vector<std::string> asciiCaseVariants(const std::string& text) {
    std::vector<std::string> variants{std::string()};
    for (const char c : text) {
        std::vector<std::string> longer;
        // Each letter doubles the list, so n letters give 2^n spellings: keep the text short. "a1"
        // gives "A1" and "a1"; an empty text gives one empty spelling.
        for (const std::string& variant : variants) {
            if (isAsciiLetter(c)) {
                longer.push_back(variant + static_cast<char>(c & ~0x20));
                longer.push_back(variant + static_cast<char>(c | 0x20));
            } else {
                longer.push_back(variant + c);
            }
        }
        variants = std::move(longer);
    }
    std::sort(variants.begin(), variants.end());
    return variants;
}

std::string fullTextPhrase(const std::string& text) {
    std::string phrase = "\"";
    for (const char c : text) {
        phrase += c;
        // Inside a quoted phrase a quote is written twice, or it would end the phrase early.
        if (c == '"') {
            phrase += '"';
        }
    }
    phrase += '"';
    return phrase;
}

bool trigramSearchable(const std::string& text) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++characters) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = sequenceLength(lead);
        // The length is checked before the continuation bytes are read, so a sequence cut off at
        // the end is refused without reading past it.
        if (lead == 0 || length == 0 || i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if (!isContinuation(static_cast<unsigned char>(text[i + k]))) {
                return false;
            }
        }
        i += length;
    }
    // Counts characters, not bytes: a two-byte letter followed by "1" is three bytes but two
    // characters, so the answer is false.
    return characters >= 3;
}

}  // namespace nav
