/*
 * Checks two in-place edits of shader source text, one that strips precision words and one that
 * replaces a pattern, by comparing the whole resulting string.
 */
#include "Zava/Graphics/Drawer/GlShaders.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct SourceCase {
    const char* source;
    const char* expected;
};

void PrintTo(const SourceCase& c, std::ostream* os) {
    *os << '"' << c.source << '"';
}

class StripPrecisionTest : public ::testing::TestWithParam<SourceCase> {};

TEST_P(StripPrecisionTest, QualifiersBecomeBlanks) {
    std::string source = GetParam().source;
    stripPrecisionQualifiers(source);
    EXPECT_EQ(source, GetParam().expected);
}

// The results show that the space after the word belongs to the match and one blank is left: "lowp
// " becomes " ". So "flowp x" loses letters inside a longer word, while "lowp" at the very end
// stays.
INSTANTIATE_TEST_SUITE_P(
    Sources, StripPrecisionTest,
    ::testing::Values(SourceCase{"uniform lowp vec4 c;", "uniform  vec4 c;"},
                      SourceCase{"mediump float a; highp float b;", " float a;  float b;"},
                      SourceCase{"lowp lowp vec4", "  vec4"}, SourceCase{"flowp x", "f x"},
                      SourceCase{"precision highp float;\nvoid main() {}", "precision  float;\nvoid main() {}"},
                      SourceCase{"lowp", "lowp"}, SourceCase{"", ""}));

TEST(ReplaceAllTest, ContinuesAfterTheInsertedText) {
    std::string text = "aaa";
    // Searching again inside the inserted "aa" would find "a" forever.
    replaceAll(text, "a", "aa");
    EXPECT_EQ(text, "aaaaaa");
    replaceAll(text, "", "x");  // an empty pattern changes nothing
    EXPECT_EQ(text, "aaaaaa");
    std::string doubled = "ab-ab-ab";
    replaceAll(doubled, "ab-", "");
    EXPECT_EQ(doubled, "ab");
}

}  // namespace
