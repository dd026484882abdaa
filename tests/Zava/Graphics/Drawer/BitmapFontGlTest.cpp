/*
 * Loads fonts into OpenGL textures and checks what is laid out and drawn on a 96 by 64 pixel
 * target. The usual path is selectSize, which picks and loads a file, then layoutText or print,
 * then a look at the drawn pixels. Font printing is bracketed by beginPrint and endPrint, while
 * TextStyle draws with whatever projection and blend mode the caller has set. Vertical positions
 * are tied to the line box: its bottom is the given y, and letters stand on a base line one
 * descent above it.
 */
#include "Zava/Graphics/Drawer/BitmapFont.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/PrintingTextWrapper.h"
#include "Zava/Graphics/Drawer/TextStyle.h"
#include "tests/Zava/Graphics/Drawer/FontTestSupport.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <tuple>

namespace {

class BitmapFontGlTest : public TextGlTest {
protected:
    // The loops in inkedRows use the same 96 and 64, so the numbers must change together.
    BitmapFontGlTest() : TextGlTest(96, 64) {}

    // Rows of the target holding any drawn pixel, lowest and highest; -1 when blank.
    std::pair<int, int> inkedRows() {
        int low = -1;
        int high = -1;
        const auto all = target().pixels();
        const int w = 96;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < w; ++x) {
                // Looks at the red channel alone, so it finds white text but would miss green. One
                // such pixel is enough for a row.
                if (all[static_cast<std::size_t>((y * w + x) * 4)] > 128) {
                    low = low < 0 ? y : low;
                    high = y;
                    break;
                }
            }
        }
        return {low, high};
    }
};

// The requested height, the key expected in the file name, and the line height of the size chosen.
struct SizeCase {
    int pixels;
    int key;
    int lineHeight;
};

TEST_F(BitmapFontGlTest, RequestsLoadTheNearestSize) {
    // The nearest line height counts, not the nearest key: 12 gives key 13, whose lines are 12
    // high, although key 12 exists with 11. For 21 the heights 20 and 22 are equally near and the
    // smaller wins. Zero and negative requests end at the smallest size, 200 at the largest.
    for (const SizeCase& c : {SizeCase{12, 13, 12}, SizeCase{18, 19, 18}, SizeCase{47, 48, 46}, SizeCase{0, 12, 11},
                              SizeCase{200, 48, 46}, SizeCase{21, 21, 20}, SizeCase{-5, 12, 11}}) {
        // Keys 12 and 48 are expected more than once, so an old message left in the log could
        // satisfy a later case.
        log.clear();
        BitmapFont font;
        font.selectSize(c.pixels);
        EXPECT_EQ(font.getLineHeight(), c.lineHeight) << c.pixels;
        EXPECT_NE(font.getTexture(), 0u) << c.pixels;
        EXPECT_EQ(font.getCellOffset(), font.getCellHeight() - c.lineHeight) << c.pixels;
        EXPECT_TRUE(log.contains("DINPro-Medium-" + std::to_string(c.key) + " font loaded.")) << c.pixels;
    }
}

TEST_F(BitmapFontGlTest, BrokenOrMissingFileGivesAFontThatDrawsNothing) {
    kivtest::TempDir folder;
    std::filesystem::create_directories(folder / "Data" / "fonts");
    auto bytes = fonttest::readBytes(fonttest::generatedFont(22));
    // The extra byte breaks the length check, while the header itself stays readable.
    bytes.push_back(0);
    kivtest::writeFile(folder / "Data" / "fonts" / "DINPro-Medium-22.bff", std::string(bytes.begin(), bytes.end()));
    // Must come before selectSize, which then looks for its files under the temporary folder.
    setResourceFolder(folder.str());

    BitmapFont broken;
    broken.selectSize(22);
    EXPECT_TRUE(log.contains("Font file error: " + (folder / "Data/fonts/DINPro-Medium-22.bff").string() +
                             ": unexpected size."));
    EXPECT_TRUE(log.contains("DINPro-Medium-22 font not loaded."));
    EXPECT_EQ(broken.getTexture(), 0u);
    EXPECT_EQ(broken.getTextWidth("EDDF"), 0);
    // The line height is that of the chosen size even when its file could not be loaded, so
    // callers can still space their lines.
    EXPECT_EQ(broken.getLineHeight(), 22);

    BitmapFont missing;
    missing.selectSize(30);
    EXPECT_TRUE(log.contains("Failed to open font file."));
    EXPECT_TRUE(log.contains("DINPro-Medium-31 font not loaded."));

    log.clear();
    GlyphQuads quads;
    missing.layoutText("EDDF", 0, 0, quads);
    missing.print("EDDF", 0, 0, NamedColors::white);
    EXPECT_TRUE(quads.positions.empty());
    EXPECT_TRUE(log.contains("Trying to print with uninitialized font."));
    EXPECT_EQ(pixel(10, 10)[3], 0);
}

TEST_F(BitmapFontGlTest, LayoutPlacesWholeCellsAndAdvancesByWidth) {
    BitmapFont font;
    font.selectSize(22);
    GlyphQuads quads;
    font.layoutText("", 5, 7, quads);
    EXPECT_TRUE(quads.positions.empty());
    font.layoutText("AB", 5, 7, quads);
    // Two letters of 6 vertices with 2 coordinates each make 24 numbers.
    ASSERT_EQ(quads.positions.size(), 24u);
    ASSERT_EQ(quads.texCoords.size(), 24u);
    // With 32 pixel cells and 22 pixel lines the cell offset is 10, so the cell reaches from 7 -
    // 10 = -3 up to 29.
    const float bottom = static_cast<float>(7 - font.getCellOffset());
    const float top = bottom + 32.0f;
    const float penB = 5.0f + static_cast<float>(font.getCharWidth('A'));
    // Two triangles share the diagonal from the top left to the bottom right corner. The right
    // edge is 5 + 32 = 37, the whole cell and not the letter's width.
    EXPECT_EQ(std::vector<float>(quads.positions.begin(), quads.positions.begin() + 12),
              (std::vector<float>{5, bottom, 5, top, 37, bottom, 5, top, 37, top, 37, bottom}));
    // The second letter starts after the width of "A", so neighbouring cells may overlap.
    EXPECT_FLOAT_EQ(quads.positions[12], penB);
    EXPECT_FLOAT_EQ(top, 7.0f + 22.0f);  // the cell's top is the line box's top
    // "A" (65) lies in row 4, column 1 of the 16 x 16 grid; the first vertex takes the cell's bottom row.
    EXPECT_FLOAT_EQ(quads.texCoords[0], 1.0f / 16.0f);
    // Row 4 ends at 5/16 because texture rows count from the top of the sheet.
    EXPECT_FLOAT_EQ(quads.texCoords[1], 5.0f / 16.0f);
    EXPECT_FLOAT_EQ(quads.texCoords[3], 4.0f / 16.0f);
    EXPECT_FLOAT_EQ(quads.texCoords[4], 2.0f / 16.0f);
    // Layouts append.
    font.layoutText("C", 0, 0, quads);
    EXPECT_EQ(quads.positions.size(), 36u);
}

TEST_F(BitmapFontGlTest, WidthsComeFromTheFileTable) {
    BitmapFont font;
    font.selectSize(16);
    const auto bytes = fonttest::readBytes(fonttest::generatedFont(16));
    const std::string text = "METAR EDDF 121350Z 27012KT";
    int expected = 0;
    for (const char c : text) {
        // The cast keeps character codes above 127 from becoming negative offsets where char is
        // signed.
        expected += bytes[static_cast<std::size_t>(BitmapFontFormat::OFFSET_WIDTHS + static_cast<unsigned char>(c))];
    }
    EXPECT_EQ(font.getTextWidth(text), expected);
    EXPECT_EQ(font.getTextWidth(""), 0);
    EXPECT_GT(font.getCharWidth('W'), font.getCharWidth('i'));
}

TEST_F(BitmapFontGlTest, PrintAtTheOriginSitsOnTheViewportBottom) {
    BitmapFont font;
    font.selectSize(22);
    font.beginPrint();
    font.print("HH", 0, 0, NamedColors::white);
    font.endPrint();
    // "H" stands on the base line, the descent above the line box's bottom, and stays inside the box.
    const auto [low, high] = inkedRows();
    EXPECT_EQ(low, font.getDescent());
    EXPECT_LT(high, font.getLineHeight());
    EXPECT_GT(high, font.getLineHeight() / 2);
    EXPECT_TRUE(kivtest::nearColor(pixel(80, 30), {0, 0, 0, 0}));
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_FALSE);
    EXPECT_EQ(state->getProjectionMatrix(), Matrix4::ortho(0, 96, 0, 64, -1, 1));
}

TEST_F(BitmapFontGlTest, PrintedTextTakesTheColour) {
    BitmapFont font;
    font.selectSize(40);
    font.beginPrint();
    font.print("I", 10, 10, NamedColors::green);
    font.endPrint();
    // The stem of "I" is a few pixels wide at 40 pixels.
    bool green = false;
    // Searches a range of columns, since the exact place of the stem inside its cell depends on
    // the font.
    for (int x = 10; x < 22 && !green; ++x) {
        green = kivtest::nearColor(pixel(x, 25), {0, 255, 0, 255}, 8);
    }
    EXPECT_TRUE(green);
}

TEST_F(BitmapFontGlTest, WrappedTextGoesDownOneLineHeightPerLine) {
    BitmapFont font;
    font.selectSize(12);
    font.beginPrint();
    const int height = font.printWrapped("II II II", 2, 50, NamedColors::white, 12, 2);
    font.endPrint();
    EXPECT_EQ(height, 3 * font.getLineHeight());
    const auto [low, high] = inkedRows();
    // The first line's box starts at 50 and the third lies two lines lower: with 12 pixel lines
    // that is 26, plus the descent.
    EXPECT_EQ(low, 50 - 2 * font.getLineHeight() + font.getDescent());
    EXPECT_LT(high, 50 + font.getLineHeight());

    const TextStyle style(&font, NamedColors::white);
    EXPECT_EQ(style.getWrappedHeight("II II II", 12), 3 * font.getLineHeight());
    // The font alone prints nothing narrower than "M"; the style wraps as at the width of "M".
    EXPECT_EQ(font.printWrapped("II II II", 2, 50, NamedColors::white, 5, 2), 0);
    EXPECT_EQ(style.printWrapped("II II II", 2, 50, 5), style.getWrappedHeight("II II II", font.getTextWidth("M")));
    EXPECT_GT(style.printWrapped("II II II", 2, 50, 5), 0);
}

TEST_F(BitmapFontGlTest, StyleDrawsWithTheCallersProjectionAndBlendMode) {
    BitmapFont font;
    font.selectSize(16);
    state->setBlendMode(4);
    const TextStyle style(&font, NamedColors::white);
    style.print("HH", 20, 10);
    auto [low, high] = inkedRows();
    EXPECT_EQ(low, 10 + font.getDescent());
    EXPECT_LT(high, 10 + font.getLineHeight());

    // Without clearing, the first text would still be the lowest ink and hide where the second one
    // went.
    glClear(GL_COLOR_BUFFER_BIT);
    GlyphQuads quads;
    style.layoutText("HH", 20, 30, quads);
    style.drawLayout(quads);
    std::tie(low, high) = inkedRows();
    EXPECT_EQ(low, 30 + font.getDescent());
}

TEST_F(BitmapFontGlTest, EightBitSheetsAreUploadedRowByRow) {
    // 8-bit rows of 13 bytes are not 4-byte aligned: the upload must not read past the sheet.
    fonttest::SheetHeader header;
    // With OpenGL's default alignment of 4 each row start would move on by 16 bytes, so 13 rows
    // would span 12 * 16 + 13 = 205 bytes where the sheet has 169.
    header.imageWidth = 13;
    header.imageHeight = 13;
    header.cellWidth = 13;
    header.cellHeight = 13;
    header.baseChar = 'X';
    const auto bytes = fonttest::makeFontFile(header);
    kivtest::TempDir folder;
    kivtest::writeFile(folder / "small.bff", std::string(bytes.begin(), bytes.end()));
    BitmapFont font;
    ASSERT_TRUE(font.loadFile((folder / "small.bff").string()));
    EXPECT_EQ(font.getFormat(), 1);
    EXPECT_EQ(font.getColumns(), 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
