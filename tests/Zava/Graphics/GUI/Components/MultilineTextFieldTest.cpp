/*
 * Checks how a multi-line text field wraps, scrolls, moves its caret, edits, pastes, selects and
 * highlights. The fixture nests the field in a full-screen holder window under a window manager;
 * tests set a text, draw a frame so that lines and scroll bar are brought up to date, and then
 * read the field back. Keys go either straight to the field by code or through the driver, which
 * also sends clicks, drags, wheel turns and command codes. Lines keep their line feeds, so the
 * lines put together give the text again, and many checks build on that.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/MultilineTextField.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Graphics/GUI/Components/ZavaKeyboard.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Position = Gui::MultilineTextField::Position;

// Holds a 200 x 80 field in a holder that fills the 320 x 160 screen. The fixture owns both
// windows; the manager and the holder are handed plain pointers to them.
class MultilineTextFieldTest : public kivtest::GuiTest {
protected:
    MultilineTextFieldTest() : GuiTest(320, 160) {}

    void SetUp() override {
        GuiTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        manager = std::make_unique<Gui::WindowManager>([] { return std::make_unique<Gui::ZavaKeyboard>(); });
        manager->screenResized(targetWidth(), targetHeight());
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
        holder = std::make_unique<Gui::Window>();
        holder->setSize(targetWidth(), targetHeight());
        holder->setPosition(0, targetHeight());
        manager->addChild(holder.get());
        field = std::make_unique<Gui::MultilineTextField>();
        // Relative to the holder's top left corner with y up: the holder's top is at 160, so the
        // field's top edge lies at 150 on the screen.
        field->setPosition(10, -10);
        field->setSize(200, 80);
        holder->addChild(field.get());
    }

    void TearDown() override {
        // Taken down from the inside out, so a window goes before the one that holds it and the
        // driver before its manager.
        field.reset();
        holder.reset();
        driver.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    // A frame of zero seconds brings the layout up to date without letting time pass.
    void draw() { drawFrame(*manager, 0.0); }

    // Joins without a separator, because a line that ends in a line feed still carries it.
    static std::string joined(const std::vector<std::string>& lines) {
        return std::accumulate(lines.begin(), lines.end(), std::string());
    }

    /// A text of n lines, each a short word ended by a line feed but the last.
    static std::string linesOf(int n) {
        std::string text;
        for (int i = 0; i < n; ++i) {
            // Puts the line feed before each word but the first, so linesOf(2) is "LINE0\nLINE1"
            // and n lines come out as exactly n, with no empty one at the end.
            text += (i > 0 ? "\n" : "") + std::string("LINE") + std::to_string(i);
        }
        return text;
    }

    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<kivtest::GuiDriver> driver;
    std::unique_ptr<Gui::Window> holder;
    std::unique_ptr<Gui::MultilineTextField> field;
};

TEST_F(MultilineTextFieldTest, AnEmptyFieldHasOneEmptyLine) {
    EXPECT_EQ(field->className(), "MultilineTextField");
    draw();
    EXPECT_EQ(field->getLines(), std::vector<std::string>{""});
    EXPECT_EQ(field->getCaret(), (Position{0, 0}));
    EXPECT_FALSE(field->getClearButton().isVisible());
}

TEST_F(MultilineTextFieldTest, ATrailingLineFeedGivesALastEmptyLineForTheCaret) {
    // The last argument puts the caret at the end of the text; without it the caret starts at the
    // beginning, as later tests rely on.
    field->setText("AB\n", false, true);
    draw();
    EXPECT_EQ(field->getLines(), (std::vector<std::string>{"AB\n", ""}));
    EXPECT_EQ(field->getCaret(), (Position{0, 1}));
    // The typed letter is small and arrives as a capital, since upper case is the mode a new field
    // starts in.
    field->keyTyped('c');
    EXPECT_EQ(field->getText(), "AB\nC");
}

TEST_F(MultilineTextFieldTest, WrappingKeepsEveryCharacter) {
    // Upper case mode would change the letters, and the comparison with the source text would
    // fail.
    field->setUpperCaseMode(0);
    const std::vector<std::string> texts = {
        "",
        "short",
        "two words and some more words that will certainly not fit on one line of this field",
        "   leading spaces and    runs   of spaces    that    wrap      somewhere",
        "averyveryverylongwordwithoutanyspacethatmustbebrokensomewhereinthemiddle",
        "line\nfeeds\n\nand an empty line\n",
        "\n\n\n",
        "mixed: a longwordlongwordlongwordlongword then\nnew line and   spaces   ",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        field->setText(text);
        draw();
        EXPECT_EQ(joined(field->getLines()), text);
        EXPECT_GE(field->getLineCount(), 1);
        // Leaves out the last line, which may be empty. An empty line further up still holds its
        // line feed and so has one character.
        for (std::size_t i = 0; i + 1 < field->getLines().size(); ++i) {
            EXPECT_FALSE(field->getLines()[i].empty());
        }
    }
}

TEST_F(MultilineTextFieldTest, TheScrollBarShowsOnlyWhenTheLinesDoNotFitAndNarrowsTheWrap) {
    draw();
    const int fitting = field->getVisibleLineCount();
    ASSERT_GE(fitting, 2);
    const int full = field->width() - 2 * field->getMargin();
    // Exactly as many lines as fit is the largest text without a scroll bar; one line more brings
    // it up.
    field->setText(linesOf(fitting));
    draw();
    EXPECT_FALSE(field->getScrollBar().isVisible());
    EXPECT_EQ(field->getWrapWidth(), full);
    field->setText(linesOf(fitting + 1));
    draw();
    EXPECT_TRUE(field->getScrollBar().isVisible());
    EXPECT_EQ(field->getWrapWidth(), full - mmToPx(4.0));
    EXPECT_EQ(field->getScrollBar().width(), mmToPx(4.0));
}

// A field laid out with no room, as a dialog's page before its first real
// layout, still wraps (to one character's width) and logs no fault.
TEST_F(MultilineTextFieldTest, AFieldNarrowerThanACharacterWrapsToOneCharacter) {
    const int oneCharacter = field->getTextStyle().getTextWidth("M");
    // With margin m the room left between the margins is -2m, -m and 1 pixel, so the wrap width
    // has to come from the lower limit of one character.
    for (const int width : {0, field->getMargin(), 2 * field->getMargin() + 1}) {
        SCOPED_TRACE(width);
        field->setSize(width, 80);
        field->setText("AB CD");
        draw();
        EXPECT_EQ(field->getWrapWidth(), oneCharacter);
        EXPECT_EQ(joined(field->getLines()), "AB CD");
        EXPECT_GE(field->getLineCount(), 2);
        EXPECT_FALSE(log.contains("too narrow")) << log.all();
    }
}

TEST_F(MultilineTextFieldTest, SettingATextShowsItsEndAndTheWheelScrollsByLines) {
    field->setText(linesOf(20));
    draw();
    Gui::VerticalSlider& bar = field->getScrollBar();
    // The bar counts in lines, and its maximum is the position that shows the end of the text.
    const double end = bar.getMaximum();
    EXPECT_GT(end, 10.0);
    EXPECT_DOUBLE_EQ(bar.value(), end);
    driver->move((field->left() + field->right()) / 2, (field->top() + field->bottom()) / 2);
    EXPECT_TRUE(driver->wheel(1.0));
    EXPECT_NEAR(bar.value(), end - 1.0, 1e-9);
    // Two and a half notches move three whole lines, so with the first notch the bar stands 1 + 3
    // = 4 lines above the end.
    EXPECT_TRUE(driver->wheel(2.5));
    EXPECT_NEAR(bar.value(), end - 4.0, 1e-9);
    draw();
    EXPECT_NEAR(bar.value(), end - 4.0, 1e-9) << "a frame does not scroll back";
    EXPECT_TRUE(driver->wheel(-1.0));
    EXPECT_NEAR(bar.value(), end - 3.0, 1e-9);
}

TEST_F(MultilineTextFieldTest, TypingAfterALongTextKeepsTheCaretLineInView) {
    field->setText(linesOf(20), false, true);
    draw();
    field->requestFocus();
    for (int i = 0; i < 30; ++i) {
        field->keyTyped(257);
    }
    // Up keeps the column, but never past a line feed.
    EXPECT_EQ(field->getCaret(), (Position{5, 0}));
    EXPECT_DOUBLE_EQ(field->getScrollBar().value(), 0.0);
    field->keyTyped('x');
    EXPECT_EQ(field->getText().substr(0, 7), "LINE0X\n");
    EXPECT_DOUBLE_EQ(field->getScrollBar().value(), 0.0);
}

TEST_F(MultilineTextFieldTest, DownOntoAShorterLineStopsBeforeItsLastCharacter) {
    field->setText("ABCDEF\nAB\nABCDEF");
    draw();
    ASSERT_EQ(field->getCaret(), (Position{0, 0}));
    // Code 260 moves right, 258 down and 259 left.
    for (int i = 0; i < 5; ++i) {
        field->keyTyped(260);
    }
    ASSERT_EQ(field->getCaret(), (Position{5, 0}));
    field->keyTyped(258);
    EXPECT_EQ(field->getCaret(), (Position{2, 1}));
    // The column is not remembered: having been cut from 5 to 2 on the short line, it stays 2 on
    // the long one.
    field->keyTyped(258);
    EXPECT_EQ(field->getCaret(), (Position{2, 2}));
    // Three steps from column 2: to 1, to 0, and then over to the end of the line above.
    field->keyTyped(259);
    field->keyTyped(259);
    field->keyTyped(259);
    EXPECT_EQ(field->getCaret(), (Position{2, 1})) << "left from a line's start ends before the line feed";
}

TEST_F(MultilineTextFieldTest, RightAtTheEndOfAWrappedLineContinuesOnTheNext) {
    // 41 characters with one space and no line feed, so a line can end only where the field wraps
    // it.
    field->setText(std::string(40, 'W').insert(20, " "));
    draw();
    ASSERT_GE(field->getLineCount(), 2);
    const std::string first = field->getLines()[0];
    ASSERT_NE(first.back(), '\n');
    field->setText(field->getText());
    draw();
    for (std::size_t i = 0; i < first.size(); ++i) {
        field->keyTyped(260);
    }
    ASSERT_EQ(field->getCaret(), (Position{static_cast<int>(first.size()), 0}));
    // The end of a wrapped line and the start of the next are the same place in the text, as no
    // line feed lies between them. The caret still takes one step from one to the other, and only
    // the step after that passes a character.
    field->keyTyped(260);
    EXPECT_EQ(field->getCaret(), (Position{0, 1}));
    field->keyTyped(260);
    EXPECT_EQ(field->getCaret(), (Position{1, 1}));
}

TEST_F(MultilineTextFieldTest, EditingAcrossLines) {
    field->requestFocus();
    draw();
    // Code 13 is the Enter key and puts in a line feed.
    for (const int code : {int{'a'}, int{'b'}, 13, int{'c'}}) {
        field->keyTyped(code);
    }
    EXPECT_EQ(field->getText(), "AB\nC");
    EXPECT_EQ(field->getCaret(), (Position{1, 1}));
    // The first backspace takes the C, the second the line feed, which joins the lines and leaves
    // the caret behind "AB".
    field->keyTyped(8);
    field->keyTyped(8);
    EXPECT_EQ(field->getText(), "AB");
    EXPECT_EQ(field->getCaret(), (Position{2, 0}));
    // Left puts the caret between A and B, so delete (127) takes the B after it.
    field->keyTyped(259);
    field->keyTyped(127);
    EXPECT_EQ(field->getText(), "A");
    // Select all (1) and then cut (24): the text goes to the clipboard and leaves the field empty.
    driver->command(1);
    driver->command(24);
    EXPECT_EQ(field->getText(), "");
    EXPECT_EQ(clipboard.getText(), "A");
}

TEST_F(MultilineTextFieldTest, PasteKeepsLineFeedsAndDropsOtherControlBytes) {
    field->setUpperCaseMode(0);
    field->requestFocus();
    draw();
    // Carriage returns and the byte 1 vanish, while the tab turns into a space.
    clipboard.setText("one\r\ntwo\tthree\x01\nfour");
    driver->command(22);
    EXPECT_EQ(field->getText(), "one\ntwo three\nfour");
    EXPECT_EQ(field->getCaretIndex(), static_cast<int>(field->getText().size()));
    // The text has 18 characters, so a maximum of 20 leaves room for two: the line feed and the
    // "m".
    field->setMaxLength(20);
    clipboard.setText("\nmore than fits");
    driver->command(22);
    EXPECT_EQ(field->getText(), "one\ntwo three\nfour\nm");
}

TEST_F(MultilineTextFieldTest, AMegabytePasteIsCutToTheMaximum) {
    field->requestFocus();
    draw();
    std::string big;
    while (big.size() < (1u << 20)) {
        big += "KIV 123 EFHK\r\n";
    }
    clipboard.setText(big);
    driver->command(22);
    // The field is filled to its full maximum although half of the line end bytes are dropped, so
    // those bytes do not count against the limit.
    EXPECT_EQ(field->getText().size(), static_cast<std::size_t>(field->getMaxLength()));
    EXPECT_EQ(field->getText().find('\r'), std::string::npos);
    EXPECT_EQ(joined(field->getLines()), field->getText());
    EXPECT_EQ(field->getCaretIndex(), field->getMaxLength());
}

TEST_F(MultilineTextFieldTest, InUpperCaseModeASetTextShowsCapitals) {
    field->setText("abc\ndef");
    // The capitals are in the stored text itself, not just in what is drawn.
    EXPECT_EQ(field->getText(), "ABC\nDEF");
}

TEST_F(MultilineTextFieldTest, IndexAndPositionAgree) {
    field->setUpperCaseMode(0);
    field->setText("first line\nsecond line that wraps somewhere in the field because it is long\n\nlast");
    draw();
    const std::string text = field->getText();
    // Runs up to and including the text's size, as the caret may stand behind the last character.
    for (int index = 0; index <= static_cast<int>(text.size()); ++index) {
        const Position position = field->positionOfIndex(index);
        EXPECT_EQ(field->indexOfPosition(position.column, position.line), index) << index;
    }
    // A column past the end is cut to the line's full length, in which a line feed counts as well.
    EXPECT_EQ(field->indexOfPosition(100, 0), static_cast<int>(field->getLines()[0].size()));
}

TEST_F(MultilineTextFieldTest, AClickPicksLineAndColumn) {
    field->setText("ABC\nDEF\nGHI");
    draw();
    const int lineHeight = field->getLineHeight();
    const int margin = field->getMargin();
    const int x = field->left() + field->getTextStyle().getTextWidth("D") + 1;
    // Lines run downwards while y grows upwards, so one and a half line heights below the top
    // margin is the middle of the second line.
    driver->click(x, field->top() - margin - lineHeight - lineHeight / 2);
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(field->getCaret(), (Position{1, 1}));
    driver->click(field->right() - 5, field->top() - margin - lineHeight / 2);
    EXPECT_EQ(field->getCaret(), (Position{3, 0})) << "right of the end stays before the line feed";
    // The text has 3 + 1 + 3 + 1 + 3 = 11 characters, so index 11 is behind the last one.
    driver->click(x, field->bottom() + 3);
    draw();
    EXPECT_EQ(field->getCaretIndex(), 11) << "below the text: the end";
}

TEST_F(MultilineTextFieldTest, DragSelectsAcrossLinesInDispatcherMode) {
    setApplicationModeText("dispatcher");
    field->setText("ABC\nDEF\nGHI");
    draw();
    const int lineHeight = field->getLineHeight();
    const int top = field->top() - field->getMargin();
    const int fromX = field->left() + field->getTextStyle().getTextWidth("A") + 1;
    const int toX = field->left() + field->getTextStyle().getTextWidth("GH") + 1;
    const int fromY = top - lineHeight / 2;
    const int toY = top - 2 * lineHeight - lineHeight / 2;
    driver->pressDragRelease({{fromX, fromY}, {fromX, fromY}, {toX, toY}});
    EXPECT_TRUE(field->isSelectionActive());
    // B has index 1. The third line starts at index 8, so behind "GH" is 10; the end is exclusive,
    // and the copy holds 10 - 1 = 9 characters.
    EXPECT_EQ(field->getSelectionStart(), 1);
    EXPECT_EQ(field->getSelectionEnd(), 10);
    driver->command(3);
    EXPECT_EQ(clipboard.getText(), "BC\nDEF\nGH");
    driver->type("x");
    EXPECT_EQ(field->getText(), "AXI");
}

TEST_F(MultilineTextFieldTest, TheHighlightIsDrawnInAmberUntilTheNextKey) {
    field->setText("FIRST LINE\nSECOND LINE");
    draw();
    // Index 6 is the L of the first "LINE". The second line starts at 11, so 17 is column 6 there,
    // and the caret goes to that end of the range.
    field->setHighlightRange(true, 6, 17);
    EXPECT_TRUE(field->isHighlightOn());
    EXPECT_EQ(field->getCaret(), (Position{6, 1}));
    draw();
    // Counts the field's pixels whose colour is within 8 of amber; it sees the last drawn frame,
    // so draw() has to come before it.
    const auto amberPixels = [this] {
        int count = 0;
        for (int y = field->bottom(); y < field->top(); ++y) {
            for (int x = field->left(); x < field->right(); ++x) {
                count += kivtest::nearColor(pixel(x, y), {0xFE, 0xCE, 0x00, 255}, 8) ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_GT(amberPixels(), 20);
    field->requestFocus();
    field->keyTyped('x');
    EXPECT_FALSE(field->isHighlightOn());
    draw();
    EXPECT_EQ(amberPixels(), 0);
}

}  // namespace
