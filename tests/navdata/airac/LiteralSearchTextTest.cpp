/*
 * Pins down the text helpers that a literal search is built from: upper bounds of prefix ranges
 * with and without case folding, spellings in both cases, quoted phrases, the choice of the
 * trigram index and ASCII lower-casing. Each test calls one helper with fixed texts and shares no
 * state with the others. Letters outside ASCII are spelled as UTF-8 bytes, because the helpers
 * work on bytes.
 */
#include "navdata/airac/LiteralSearchText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace nav {
namespace {

using namespace std::string_literals;

TEST(LiteralSearchTextTest, PrefixRangesEndAtTheNextLowerCaseText) {
    struct Case {
        std::string prefix;
        std::optional<std::string> high;
    };
    // The upper bound is the folded prefix with its last byte raised by one: "vZ" folds to "vz",
    // and 'z' + 1 is '{'. A trailing 0xFF cannot be raised, so it is dropped and the byte before
    // it goes up; with no byte left there is no bound.
    const Case cases[] = {
        {"VA", "vb"},
        {"va", "vb"},
        {"vZ", "v{"},
        {"z", "{"},
        {"A@", "a["},  // '@' + 1 is a capital, which NOCASE would read as 'a'
        {"a%", "a&"},
        {"_", "`"},
        {"\\", "]"},
        {"\xC3\xA9", "\xC3\xAA"},
        {"a\xFF", "b"},
        {"\xFF\xFF", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const CaseFreePrefixRange range = caseFreePrefixRange(c.prefix);
        EXPECT_EQ(range.low, c.prefix);
        EXPECT_EQ(range.high, c.high) << c.prefix;
    }
}

TEST(LiteralSearchTextTest, ByteRangesOfPrefixesEndAfterTheirLastByte) {
    EXPECT_EQ(prefixEnd("VA"), "VB");
    EXPECT_EQ(prefixEnd("A@"), "AA");  // byte-wise, no folding
    EXPECT_EQ(prefixEnd("a\xFF\xFF"), "b");
    EXPECT_EQ(prefixEnd("\xFF"), std::nullopt);
    EXPECT_EQ(prefixEnd(""), std::nullopt);
}

TEST(LiteralSearchTextTest, CaseVariantsSpellEveryAsciiLetterBothWays) {
    using V = std::vector<std::string>;
    EXPECT_EQ(asciiCaseVariants("eg"), (V{"EG", "Eg", "eG", "eg"}));
    EXPECT_EQ(asciiCaseVariants("E"), (V{"E", "e"}));
    EXPECT_EQ(asciiCaseVariants("%"), V{"%"});
    EXPECT_EQ(asciiCaseVariants("_a"), (V{"_A", "_a"}));
    EXPECT_EQ(asciiCaseVariants("@["), V{"@["});  // neighbours of the letters stay as they are
    EXPECT_EQ(asciiCaseVariants("\xC3\xA9"), V{"\xC3\xA9"});
}

TEST(LiteralSearchTextTest, FullTextPhrasesQuoteTheText) {
    EXPECT_EQ(fullTextPhrase("LON"), "\"LON\"");
    EXPECT_EQ(fullTextPhrase("O\"HARE"), "\"O\"\"HARE\"");
    EXPECT_EQ(fullTextPhrase("a OR b*"), "\"a OR b*\"");
}

TEST(LiteralSearchTextTest, OnlyWellFormedTextsOfThreeCharactersUseTheTrigramIndex) {
    // The s suffix on the last text keeps what follows the NUL; a plain literal would end there
    // and be refused merely for being too short.
    const std::pair<std::string, bool> cases[] = {
        {"ab", false},
        {"abc", true},
        {"%_\\", true},
        {"\xC3\xA9", false},          // one character in two bytes
        {"\xC3\xA9" "a", false},      // three bytes, two characters
        {"\xC3\xA9" "ab", true},
        {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", true},
        {"ab\xC3", false},            // cut short
        {"a\x80" "bc", false},        // a continuation byte alone
        {"\xC0\xAF" "ab", false},     // an overlong form
        {"\xFF\xFE\xFD", false},
        {"ab\0c"s, false},
    };
    for (const auto& [text, searchable] : cases) {
        EXPECT_EQ(trigramSearchable(text), searchable) << text;
    }
}

TEST(LiteralSearchTextTest, OnlyAsciiLettersAreFolded) {
    EXPECT_EQ(asciiLower("EGLL-az_\xC3\x89"), "egll-az_\xC3\x89");
}

}  // namespace
}  // namespace nav
