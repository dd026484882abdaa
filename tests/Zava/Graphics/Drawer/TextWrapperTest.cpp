/*
 * Checks how text is measured and broken into lines, using a font built in memory from a table of
 * character widths. The tests reach the wrapping either through a wrapper object set up by hand or
 * through the font's own calls, and the wrapped lines arrive in a vector the caller owns. Modes 0,
 * 1 and 2 differ in what becomes of blanks at the start of a line and at a break. A table of fixed
 * cases comes first; generated texts later check that wrapping terminates and loses no character.
 */
#include "Zava/Graphics/Drawer/BitmapFont.h"
#include "Zava/Graphics/Drawer/LineParsingTextWrapper.h"
#include "Zava/Graphics/Drawer/TextWrapper.h"
#include "tests/Zava/Graphics/Drawer/FontTestSupport.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

// Widths without a texture: every character 1 pixel wide, "M" 2 and "W" 4, so
// widths are character counts and "W" is wider than the narrowest line.
class TextWrapperTest : public ::testing::Test {
protected:
    TextWrapperTest() {
        std::array<int, 256> widths{};
        widths.fill(1);
        widths['M'] = 2;
        widths['W'] = 4;
        // Line ends take no room, so a line that keeps its "\r\n" measures the same as one without
        // it.
        widths['\n'] = 0;
        widths['\r'] = 0;
        const auto bytes = fonttest::makeFontFile(fonttest::SheetHeader{}, &widths);
        // parseHeader needs somewhere to put the sheet size; the tests have no use for it.
        int width = 0;
        int height = 0;
        font.parseHeader(bytes, width, height);
    }

    // Starts from an empty vector because the wrapper appends to what it is given. Mode and line
    // break handling are set before process, since a second process call does not wrap again.
    std::vector<std::string> wrap(const std::string& text, int width, int mode, bool skipBreaks = true) {
        std::vector<std::string> lines;
        LineParsingTextWrapper wrapper(&font, text, width, lines);
        wrapper.setWrapMode(mode);
        wrapper.setSkipLineBreaks(skipBreaks);
        wrapper.process();
        return lines;
    }

    BitmapFont font;
};

using Lines = std::vector<std::string>;

// skipBreaks comes last and has a default, so a row names it only when the line ends are to be
// kept.
struct WrapCase {
    const char* what;
    std::string text;
    int width;
    int mode;
    Lines expected;
    bool skipBreaks = true;
};

// In the hanging indent row "  aaa bbb" fills the 9 pixels exactly, so "ccc" moves down and gets
// the 2 blanks of indent again. Where nothing fits, a line still takes one glyph: "W" is 4 wide in
// a line of 2, and six blanks of indent in a line of 3 are still followed by one letter.
TEST_F(TextWrapperTest, LinesOfEveryMode) {
    const std::vector<WrapCase> cases = {
        {"empty text", "", 10, 2, {""}},
        {"final line end", "abc\n", 10, 2, {"abc", ""}},
        {"final carriage return", "abc\r", 10, 2, {"abc"}},
        {"CR LF is one break", "a\r\nb", 10, 2, {"a", "b"}},
        {"LF CR is one break", "a\n\rb", 10, 2, {"a", "b"}},
        {"two LF are two breaks", "a\n\nb", 10, 2, {"a", "", "b"}},
        {"hanging indent", "  aaa bbb ccc", 9, 2, {"  aaa bbb", "  ccc"}},
        {"mode 1 drops leading and breaking blanks", "  aaa bbb ccc", 7, 1, {"aaa bbb", "ccc"}},
        {"mode 0 keeps leading blanks", "  aaa bbb", 7, 0, {"  aaa ", "bbb"}},
        {"mode 0 carries a blank that does not fit", "aaa bb", 3, 0, {"aaa", " bb"}},
        {"mode 2 drops a blank that does not fit", "aaa bb", 3, 2, {"aaa", "bb"}},
        {"multiple blanks inside a line stay", "a   b", 10, 2, {"a   b"}},
        {"trailing blanks are trimmed in mode 2", "ab   \ncd", 10, 2, {"ab", "cd"}},
        {"trailing blanks stay in mode 0", "ab   \ncd", 10, 0, {"ab   ", "cd"}},
        {"blank-only line stays", "   \nx", 10, 2, {"   ", "x"}},
        {"leading blanks vanish in mode 1", "   \nx", 10, 1, {"", "x"}},
        {"long word is split", "abcdefgh", 3, 2, {"abc", "def", "gh"}},
        {"word moves whole to the next line", "ab cdef", 5, 2, {"ab", "cdef"}},
        {"split word keeps the indent", "  abcdef", 4, 2, {"  ab", "  cd", "  ef"}},
        {"line ends kept when asked", "ab\r\ncd", 10, 0, {"ab\r\n", "cd"}, false},
        {"single line end kept", "ab\ncd\n", 10, 0, {"ab\n", "cd\n", ""}, false},
        {"tab between words is a blank", "a\tb", 10, 2, {"a b"}},
        {"leading tab is indentation", "\tab cd", 4, 2, {" ab", " cd"}},
        {"tab at the wrap point", "aaa\tbbb", 3, 2, {"aaa", "bbb"}},
        {"tab in mode 0 is carried", "aaa\tbb", 3, 0, {"aaa", " bb"}},
        {"tab only", "\t", 3, 1, {""}},
        {"glyph wider than the line", "WW", 2, 2, {"W", "W"}},
        {"glyph wider than the room after text", "aW", 3, 2, {"a", "W"}},
        {"indent wider than the line", "      ab", 3, 2, {"      a", "      b"}},
    };
    for (const WrapCase& c : cases) {
        EXPECT_EQ(wrap(c.text, c.width, c.mode, c.skipBreaks), c.expected) << c.what;
    }
}

// The returned count includes lines already in the vector: "before" plus the 2 new ones gives 3.
TEST_F(TextWrapperTest, LinesAreAppendedToWhatTheVectorHolds) {
    std::vector<std::string> lines{"before"};
    EXPECT_EQ(font.wrapLines("ab cd", 2, 2, lines), 3);
    EXPECT_EQ(lines, (Lines{"before", "ab", "cd"}));
}

// "M" is 2 wide here, so a width of 1 is refused and yields no lines. A refusal does not count as
// a finished run: the second getLineCount tries again and logs again, hence two messages.
TEST_F(TextWrapperTest, WidthNarrowerThanMIsRefusedEveryTime) {
    kivtest::CapturingLogWriter log;
    const std::string text = "abc";
    TextWrapper wrapper(&font, text, 1);
    EXPECT_EQ(wrapper.getLineCount(), 0);
    EXPECT_EQ(wrapper.getLineCount(), 0);
    int refusals = 0;
    for (const auto& line : log.lines()) {
        if (line.text.find("TextWrapper processing called on too narrow maxLineWidth = 1") != std::string::npos) {
            ++refusals;
        }
    }
    EXPECT_EQ(refusals, 2);
    std::vector<std::string> lines;
    EXPECT_EQ(font.wrapLines("abc", 1, 2, lines), 0);
    EXPECT_EQ(font.getWrappedHeight("abc", 1), 0);
}

// getLineCount can start the processing itself, as the refusal test shows, so neither it nor the
// second process may append the two lines again.
TEST_F(TextWrapperTest, ProcessingRunsOnce) {
    std::vector<std::string> lines;
    const std::string text = "ab cd";
    LineParsingTextWrapper wrapper(&font, text, 2, lines);
    wrapper.process();
    wrapper.process();
    EXPECT_EQ(wrapper.getLineCount(), 2);
    EXPECT_EQ(lines.size(), 2u);
}

// The middle line "cdef gh" gives 7, blank included, and "  WW" gives 2 + 4 + 4 = 10, so leading
// blanks count. The largest int as width leaves the whole text on one line.
TEST_F(TextWrapperTest, MeasuringSplitsAtLineBreaksOnly) {
    EXPECT_EQ(font.getMaxLineWidth(""), 0);
    EXPECT_EQ(font.getMaxLineWidth("ab\ncdef gh\r\nM"), 7);
    EXPECT_EQ(font.getMaxLineWidth("  WW"), 10);
    EXPECT_EQ(font.getWrappedLineCount("aaa bbb ccc", 7), 2);
    EXPECT_EQ(font.getWrappedLineCount("aaa bbb ccc", std::numeric_limits<int>::max()), 1);
}

TEST_F(TextWrapperTest, LongTextsOfBlanksTabsAndWideGlyphsFinish) {
    std::string text;
    // The conditions are tried in order: k = 77 gives a tab, not a "W".
    for (int k = 0; k < 2000; ++k) {
        text += (k % 7 == 0) ? "\t" : (k % 11 == 0) ? "W" : (k % 13 == 0) ? "\r\n" : "a ";
    }
    for (int mode : {0, 1, 2}) {
        // 2 is the width of "M" and the narrowest accepted; at 2 and 3 a "W" is wider than the
        // whole line.
        for (int width : {2, 3, 5, 40}) {
            std::vector<std::string> lines;
            EXPECT_GT(font.wrapLines(text, width, mode, lines), 0) << mode << " " << width;
        }
    }
}

TEST_F(TextWrapperTest, RandomTextsKeepEveryCharacterAndTheWidth) {
    // Without blanks to drop (mode 0) every character comes out again, in order;
    // in mode 1 no line is wider than the room unless it is a single glyph.
    const char alphabet[] = {'a', 'b', 'W', ' ', ' ', '\t', '\n', '\r', 'M'};
    // A fixed start value makes each run produce the same texts, so a reported round can be
    // repeated. The unsigned arithmetic wraps around by definition.
    unsigned seed = 7;
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const int length = static_cast<int>(seed % 40);
        for (int k = 0; k < length; ++k) {
            seed = seed * 1103515245u + 12345u;
            // The low bits of such a generator repeat quickly, so the index comes from the upper
            // ones. The blank stands twice in the alphabet to be drawn twice as often.
            text += alphabet[(seed >> 16) % sizeof(alphabet)];
        }
        // Gives 2 to 10; below 2 the wrapper would refuse and return nothing to compare.
        const int width = 2 + static_cast<int>(seed % 9);

        std::string kept;
        for (const std::string& line : wrap(text, width, 0, false)) {
            kept += line;
        }
        // Tabs come out of the wrapper as blanks, so the expected text needs the same replacement.
        std::string expected = text;
        std::replace(expected.begin(), expected.end(), '\t', ' ');
        EXPECT_EQ(kept, expected) << round;

        for (const std::string& line : wrap(text, width, 1)) {
            EXPECT_TRUE(font.getTextWidth(line) <= width || line.size() == 1) << round << " '" << line << "'";
        }
    }
}

}  // namespace
