/*
 * Checks how text is wrapped for a message box: lines keep to the column limit, breaks fall
 * between words or after a slash in a path, and only blanks and line breaks may change. One test
 * holds these rules against long and awkward texts, the other compares exact results at small
 * widths.
 */
#include "platform/linux/MessageBoxText.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace messageboxtexttest {
namespace {

// Empty lines in the middle are kept, so "first\n\nthird" gives three entries; a line break at the
// very end adds none.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

/// The text without the blanks and line breaks that wrapping may add or take.
std::string withoutBreaks(const std::string& text) {
    std::string kept;
    for (const char c : text) {
        if (c != ' ' && c != '\n') {
            kept += c;
        }
    }
    return kept;
}

TEST(MessageBoxTextTest, EveryLineFitsAndNothingButBlanksIsLostOrAdded) {
    const std::string configuration =
        "Kiv cannot start because a configuration file cannot be used.\n"
        "Config zuz__com__AmqpComAdapter.json cannot be read "
        "(/home/pilot/.local/share/Kiv/a-folder-name-that-is-longer-than-a-whole-line-of-the-box/"
        "zuz__com__AmqpComAdapter.json): Json parse error at line 3, column 3: Missing a comma or '}' after an "
        "object member.";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"configuration error", configuration},
        {"one long word", std::string(200, 'x')},
        {"short lines stay", "The application has encountered an unexpected situation and crashed."},
        {"empty line kept", "first\n\nthird"},
        {"several characters of one byte each",
         std::string(70, 'a') + " \xc3\xa9\xc3\xa9\xc3\xa9" + std::string(80, 'b')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string wrapped = kivplatform::wrapForMessageBox(c.text);
        for (const std::string& line : linesOf(wrapped)) {
            // The size is in bytes, so an accented letter of two bytes uses up two columns.
            EXPECT_LE(line.size(), kivplatform::kMessageBoxColumns) << line;
        }
        // Comparing without blanks and breaks shows that no other character was lost, added or
        // moved.
        EXPECT_EQ(withoutBreaks(wrapped), withoutBreaks(c.text));
    }
}

TEST(MessageBoxTextTest, BreaksBetweenWordsAndAPathAfterASlash) {
    // "one two" takes 7 of the 9 columns and "three" no longer fits; "three four" would be 10, one
    // too many.
    EXPECT_EQ(kivplatform::wrapForMessageBox("one two three four", 9), "one two\nthree\nfour");
    EXPECT_EQ(kivplatform::wrapForMessageBox("first\n\nthird", 9), "first\n\nthird");
    // "/home/pilot/" fills the 12 columns exactly. The path starts on a new line although "at
    // /home/" would fit, and "file.json now" would need 13.
    EXPECT_EQ(kivplatform::wrapForMessageBox("at /home/pilot/data/file.json now", 12),
              "at\n/home/pilot/\ndata/\nfile.json\nnow");
    // With no blank or slash to break at, the word is cut at the limit, into 4, 4 and 2
    // characters.
    EXPECT_EQ(kivplatform::wrapForMessageBox("abcdefghij", 4), "abcd\nefgh\nij");
    // A character of two bytes is not cut in two.
    const std::string eAcute = "\xc3\xa9";
    // "abc" and the two-byte letter make 5 bytes, so the letter moves down whole and the first
    // line stays one short of the limit.
    EXPECT_EQ(kivplatform::wrapForMessageBox("abc" + eAcute + "d", 4), "abc\n" + eAcute + "d");
    EXPECT_EQ(kivplatform::wrapForMessageBox("short", 72), "short");
}

}  // namespace
}  // namespace messageboxtexttest
