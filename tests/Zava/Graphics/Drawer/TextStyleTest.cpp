#include "Zava/Graphics/Drawer/BitmapFont.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/TextKey.h"
#include "Zava/Graphics/Drawer/TextStyle.h"
#include "tests/Zava/Graphics/Drawer/FontTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Every character 1 pixel wide except "W" (3) and "." (1): widths are easy to count.
class TextStyleTest : public ::testing::Test {
protected:
    TextStyleTest() {
        std::array<int, 256> widths{};
        widths.fill(1);
        widths['W'] = 3;
        const auto bytes = fonttest::makeFontFile(fonttest::SheetHeader{}, &widths);
        int width = 0;
        int height = 0;
        font.parseHeader(bytes, width, height);
    }

    BitmapFont font;
};

TEST_F(TextStyleTest, ANewStyleWrapsInMode2) {
    const TextStyle style(&font, NamedColors::red);
    EXPECT_EQ(style.wrapMode, 2);
    EXPECT_EQ(style.color, NamedColors::red);
    EXPECT_EQ(style.font, &font);
    EXPECT_EQ(TextStyle().wrapMode, 2);
}

TEST_F(TextStyleTest, MeasuresWithItsFont) {
    const TextStyle style(&font, NamedColors::white);
    EXPECT_EQ(style.getTextWidth(""), 0);
    EXPECT_EQ(style.getTextWidth("aWb"), 5);
    EXPECT_EQ(style.getTextWidth("ab\ncd"), 5);  // the line end counts as a character here
    EXPECT_EQ(style.getMaxLineWidth("ab\nWW"), 6);
    EXPECT_EQ(style.getWrappedLineCount("aa bb cc", 5), 2);
}

// A width below one "M" (a window not laid out yet, or laid out too narrow)
// wraps as at the width of "M" instead of giving no lines at all.
TEST_F(TextStyleTest, WrapsToAtLeastTheWidthOfOneCharacter) {
    const TextStyle style(&font, NamedColors::white);
    for (const int width : {-43, 0, 1}) {
        SCOPED_TRACE(width);
        EXPECT_EQ(style.getWrappedLineCount("a b", width), 2);
        EXPECT_EQ(style.getWrappedHeight("a b", width), 2 * style.getLineHeight());
    }
}

TEST_F(TextStyleTest, ElidesToTheWidth) {
    struct Case {
        std::string text;
        int width;
        std::string suffix;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"ABCDEFG", 7, "...", "ABCDEFG"},   // fits: no suffix even though it would fit too
        {"ABCDEFG", 6, "...", "ABC..."},    // the longest prefix that fits with the suffix
        {"ABCDEFG", 5, "..", "ABC.."},
        {"ABCDEFG", 2, "...", "..."},       // the suffix alone, although wider than the room
        {"ABCDEFG", 0, "...", "..."},       // narrower than the first character
        {"WWWW", 7, ".", "WW."},
        {"WWWW", 6, ".", "W."},
        {"", 0, "...", ""},
        {"ABCDEFG", 6, "", "ABCDEF"},
    };
    const TextStyle style(&font, NamedColors::white);
    for (const Case& c : cases) {
        EXPECT_EQ(style.elideText(c.text, c.width, c.suffix), c.expected) << c.text << " " << c.width;
    }
}

TEST(TextKeyTest, EqualKeysHashAlike) {
    const TextKeyHash hash;
    EXPECT_EQ(hash(TextKey{"EDDF", 0.0, 1}), hash(TextKey{"EDDF", -0.0, 1}));
    EXPECT_EQ(TextKey({"EDDF", 0.0, 1}), TextKey({"EDDF", -0.0, 1}));
    EXPECT_EQ(hash(TextKey{"EDDF", 14.0, 1}), hash(TextKey{"EDDF", 14.0, 1}));
    EXPECT_FALSE(TextKey({"EDDF", 14.0, 1}) == TextKey({"EDDF", 14.0, 0}));
    EXPECT_FALSE(TextKey({"EDDF", 14.0, 1}) == TextKey({"EDDF", 14.5, 1}));
    EXPECT_FALSE(TextKey({"EDDF", 14.0, 1}) == TextKey({"EDDM", 14.0, 1}));
    EXPECT_NE(hash(TextKey{"EDDF", 14.0, 1}), hash(TextKey{"EDDM", 14.0, 1}));
}

}  // namespace
