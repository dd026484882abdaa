/*
 * Checks a table of RTF snippets against the plain text they yield, from ordinary markup to input
 * cut off inside an escape.
 */
#include "platform/linux/RtfText.h"

#include <gtest/gtest.h>

#include <string>

using kivplatform::rtfToPlainText;

namespace {

struct RtfCase {
    const char* name;
    std::string rtf;
    std::string text;
};

TEST(RtfText, TurnsRtfIntoPlainLatin1Text) {
    // The one space that ends a control word belongs to it, so "\\par Two" puts no blank before
    // Two. Bad hex loses only the backslash and the quote, and the zz stays.
    const RtfCase cases[] = {
        {"plain", "{\\rtf1 Hello}", "Hello"},
        {"paragraphs", "{\\rtf1 One\\par Two\\line Three\\tab Four}", "One\nTwo\nThree\tFour"},
        {"hex escapes", "{\\rtf1 Caf\\'e9 \\'A9}", "Caf\xE9 \xA9"},
        {"escaped characters", "{\\rtf1 a\\\\b\\{c\\}}", "a\\b{c}"},
        {"control words with parameters", "{\\rtf1\\ansi\\deff0\\fs24 Big\\fs-2 text}", "Bigtext"},
        {"ignorable destinations", "{\\rtf1{\\*\\generator Writer;}Kept}", "Kept"},
        {"tables", "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0;}{\\info{\\title T}}Body}", "Body"},
        {"raw line ends", "{\\rtf1 a\r\nb\n}", "ab"},
        {"nested groups", "{\\rtf1 {\\b bold} {\\i it}}", "bold it"},
        {"unbalanced braces", "}}{\\rtf1 x}}}", "x"},
        {"cut escapes", "{\\rtf1 a\\'", "a"},
        {"bad hex", "a\\'zz", "azz"},
        {"trailing backslash", "a\\", "a"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rtfToPlainText(c.rtf), c.text) << c.name;
        // The text is never longer than its source: "\\'e9" takes four characters for one Latin-1
        // byte.
        EXPECT_LE(rtfToPlainText(c.rtf).size(), c.rtf.size()) << c.name;
    }
}

}  // namespace
