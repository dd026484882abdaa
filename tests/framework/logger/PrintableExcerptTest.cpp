/*
 * Checks that printableExcerpt escapes bytes that are not printable and shortens long text.
 */
#include "framework/logger/PrintableExcerpt.h"

#include <gtest/gtest.h>

#include <string>

namespace printable_excerpt {
namespace {

// The string with the NUL needs its length of 5 given, or it would end at once.
TEST(PrintableExcerptTest, EscapesWhatIsNotPrintable) {
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"METAR EDDF 9999", "METAR EDDF 9999"},
        {"a\nb\tc\\d", "a\\nb\\tc\\\\d"},
        {std::string("\0\x1F\x7F\x80\xFF", 5), "\\x00\\x1F\\x7F\\x80\\xFF"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(printableExcerpt(c.text), c.expected) << c.expected;
    }
}

// Only text longer than the limit is cut, and the note gives the full length.
TEST(PrintableExcerptTest, LongTextIsCutAndSaysHowLongItWas) {
    EXPECT_EQ(printableExcerpt(std::string(10, 'A'), 4), "AAAA ... (10 bytes)");
    EXPECT_EQ(printableExcerpt(std::string(4, 'A'), 4), "AAAA");
}

}  // namespace
}  // namespace printable_excerpt
