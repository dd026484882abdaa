/*
 * Tests a text field together with the window manager and the keyboard it types through. The
 * fixture puts the field in a holder window and collects each reported text in changes; clipboard,
 * clock and delegate come from the base fixture. Typing needs focus first, so tests call
 * focusAndDraw() and then send characters, key codes or commands through the driver. The results
 * show in the text, the caret, the selection, the frame colours and the glyph layouts.
 */
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/KeyEvent.h"
#include "Zava/Graphics/GUI/Components/TextField.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Graphics/GUI/Components/ZavaKeyboard.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Records the codes that reach it. Set as the holder's key observer, it shows which keys the field
// passes on instead of using them itself.
class TabRecorder : public Gui::KeyboardObserver {
public:
    void keyTyped(int code) override { typed.push_back(code); }
    std::vector<int> typed;
};

class TextFieldTest : public kivtest::GuiTest {
protected:
    TextFieldTest() : GuiTest(320, 120) {}

    void SetUp() override {
        GuiTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        // The manager gets a factory for its keyboard. The keyboard then has to be added as a
        // child below, since the tests type through it.
        manager = std::make_unique<Gui::WindowManager>([] { return std::make_unique<Gui::ZavaKeyboard>(); });
        manager->screenResized(targetWidth(), targetHeight());
        manager->addChild(manager->getKeyboard());
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
        holder = std::make_unique<Gui::Window>();
        holder->setSize(targetWidth(), targetHeight());
        holder->setPosition(0, targetHeight());
        manager->insertChildAfter(holder.get(), nullptr);
        field = std::make_unique<Gui::TextField>();
        // Relative to the holder, whose top is y 0, so the field begins 10 px below the top of the
        // screen.
        field->setPosition(10, -10);
        field->setSize(200, 30);
        field->setOnTextChanged([this](const std::string& text) { changes.push_back(text); });
        holder->addChild(field.get());
    }

    // The field goes before its holder and both go before the manager. The application mode is not
    // part of these objects and would otherwise carry over from the drag test into the next one.
    void TearDown() override {
        field.reset();
        holder.reset();
        driver.reset();
        manager.reset();
        setApplicationModeText("");
        GuiTest::TearDown();
    }

    // Draws with a time step of 0, so the caret's blinking does not advance before a test begins.
    void focusAndDraw() {
        field->requestFocus();
        drawFrame(*manager, 0.0);
    }

    // One glyph takes twelve position values, so 36 values count as 3 glyphs.
    static std::size_t glyphs(const GlyphQuads& quads) { return quads.positions.size() / 12; }
    int fieldLeft() const { return field->left(); }
    int fieldMiddleY() const { return (field->top() + field->bottom()) / 2; }

    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<kivtest::GuiDriver> driver;
    std::unique_ptr<Gui::Window> holder;
    std::unique_ptr<Gui::TextField> field;
    std::vector<std::string> changes;
};

TEST_F(TextFieldTest, ANewField) {
    EXPECT_EQ(field->className(), "TextField");
    EXPECT_EQ(field->getText(), "");
    EXPECT_EQ(field->getKeyboardPage(), 2);
    EXPECT_EQ(field->getMaxLength(), 10000);
    EXPECT_EQ(field->getCaretPosition(), 0);
    EXPECT_TRUE(field->isInputValid());
    EXPECT_FALSE(field->isSelectionActive());
}

TEST_F(TextFieldTest, TypingInUpperCaseAndMixedCase) {
    focusAndDraw();
    driver->type("ab#c");
    EXPECT_EQ(field->getText(), "ABC") << "page 2 and its digits page have no '#'";
    EXPECT_EQ(field->getCaretPosition(), 3);
    // The '#' leaves no entry: a character the keyboard cannot type changes nothing and is not
    // reported.
    EXPECT_EQ(changes, (std::vector<std::string>{"A", "AB", "ABC"}));
    field->setUpperCaseMode(0);
    // Focus is given up and taken again after the change of mode. The letters typed before keep
    // their capitals, so the result mixes both.
    manager->setFocus(nullptr);
    focusAndDraw();
    driver->type("d");
    EXPECT_EQ(field->getText(), "ABCd");
}

TEST_F(TextFieldTest, FocusServesTheKeyboardAndLosingItHidesTheKeyboard) {
    Gui::Keyboard& keyboard = *manager->getKeyboard();
    field->setKeyboardPage(1, false, false);
    focusAndDraw();
    EXPECT_EQ(keyboard.getObserver(), field.get());
    EXPECT_TRUE(keyboard.isVisible());
    EXPECT_EQ(keyboard.getPage(), 1);
    EXPECT_FALSE(keyboard.isPageSwitchAllowed());
    EXPECT_FALSE(keyboard.isMixedCase());
    field->setKeyboardPage(3, true, true);
    // The field has the focus already, so new page settings must reach the keyboard at once,
    // without another change of focus.
    EXPECT_EQ(keyboard.getPage(), 3);
    EXPECT_TRUE(keyboard.isMixedCase());
    manager->setFocus(nullptr);
    EXPECT_EQ(keyboard.getObserver(), nullptr);
    EXPECT_FALSE(keyboard.isVisible());
    focusAndDraw();
    // The link works both ways: taking the keyboard away from the field also ends the field's
    // focus.
    keyboard.detachObserver();
    EXPECT_EQ(manager->getFocused(), nullptr);
}

TEST_F(TextFieldTest, ADestroyedFieldLeavesTheKeyboard) {
    focusAndDraw();
    field.reset();
    EXPECT_EQ(manager->getKeyboard()->getObserver(), nullptr);
    // Nothing is compared here. The test passes if the key does not reach the destroyed field.
    driver->type("a");
}

TEST_F(TextFieldTest, TheMaximumLengthDropsFurtherCharacters) {
    field->setMaxLength(3);
    focusAndDraw();
    driver->type("abcd");
    EXPECT_EQ(field->getText(), "ABC");
}

TEST_F(TextFieldTest, CaretKeysBackspaceAndDelete) {
    focusAndDraw();
    driver->type("abcd");
    // 259 moves the caret left, 260 moves it right, 8 deletes before the caret and 127 behind it.
    // From ABCD with the caret at 2, 8 removes B and leaves the caret at 1, where 127 removes C.
    driver->key(259);
    driver->key(259);
    EXPECT_EQ(field->getCaretPosition(), 2);
    driver->key(8);
    EXPECT_EQ(field->getText(), "ACD");
    driver->key(127);
    EXPECT_EQ(field->getText(), "AD");
    driver->key(260);
    // AD has room for one move to the right; the second must stop at the end of the text.
    driver->key(260);
    EXPECT_EQ(field->getCaretPosition(), 2);
    driver->type("e");
    EXPECT_EQ(field->getText(), "ADE");
}

TEST_F(TextFieldTest, EnterUpDownAndTab) {
    int enters = 0;
    int ups = 0;
    int downs = 0;
    field->setOnEnter([&enters] { ++enters; });
    field->setOnUp([&ups] { ++ups; });
    field->setOnDown([&downs] { ++downs; });
    TabRecorder tabs;
    holder->setKeyObserver(&tabs);
    focusAndDraw();
    for (const int code : {13, 257, 258, 9}) {
        driver->key(code);
    }
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(downs, 1);
    // Tab goes past the field to the holder's observer. The other three keys are used up by the
    // field, so they must not appear here.
    EXPECT_EQ(tabs.typed, std::vector<int>{9});
    EXPECT_EQ(field->getText(), "");
}

TEST_F(TextFieldTest, AMaskedFieldShowsStarsAndMeasuresWithThem) {
    field->setDisplayMode(Gui::TextField::DISPLAY_MASKED);
    focusAndDraw();
    driver->type("WiM");
    EXPECT_EQ(field->getText(), "WIM");
    field->rebuildTextLayout();
    EXPECT_EQ(glyphs(field->getTextLayout()), 3u);
    const int star = field->getTextStyle().getTextWidth("*");
    EXPECT_EQ(field->textWidth("WIM"), 3 * star);
    // Guards the check above: if the real letters were as wide as three stars, that check could
    // not tell which of them was measured.
    EXPECT_NE(field->getTextStyle().getTextWidth("WIM"), 3 * star);
    drawFrame(*manager, 0.0);
    // The hit test measures from the left edge without the margin.
    field->placeCaretAt(fieldLeft() + star + star / 2);
    // One and a half star widths put the caret behind the first star. Measured with the real
    // letters, the same point could give another index.
    EXPECT_EQ(field->getCaretPosition(), 1);
}

TEST_F(TextFieldTest, SuggestionAndSuggestionTail) {
    field->setSuggestion("YYYY-MM-DD");
    field->rebuildTextLayout();
    EXPECT_EQ(glyphs(field->getSuggestionLayout()), 10u);
    field->setText("2016");
    field->rebuildTextLayout();
    // Four characters hide the first four of the suggestion, and 10 - 4 = 6 are left. The text of
    // 11 characters below is longer than the suggestion and must leave 0, not a negative rest.
    EXPECT_EQ(glyphs(field->getSuggestionLayout()), 6u) << "-MM-DD";
    field->setText("2016-12-310");
    field->rebuildTextLayout();
    EXPECT_EQ(glyphs(field->getSuggestionLayout()), 0u);
}

TEST_F(TextFieldTest, TheBadInputFrameShowsOnlyWhileNeitherFocusedNorHovered) {
    drawFrame(*manager, 0.0);
    EXPECT_EQ(field->frameLook().borderWidth, 1);
    EXPECT_EQ(field->frameLook().border, GuiColors::textFieldBorder);
    field->setInputValid(false);
    EXPECT_EQ(field->frameLook().border, GuiColors::textFieldBorderBadInput);
    EXPECT_EQ(field->frameLook().fill, GuiColors::textFieldBackgroundBadInput);
    EXPECT_EQ(field->frameLook().borderWidth, 2);
    // Hover and focus both win over the bad-input colour, and it comes back when the pointer
    // leaves.
    driver->move(fieldLeft() + 5, fieldMiddleY());
    EXPECT_EQ(field->frameLook().border, GuiColors::dlsBlue);
    driver->move(300, 5);
    EXPECT_EQ(field->frameLook().border, GuiColors::textFieldBorderBadInput);
    focusAndDraw();
    EXPECT_EQ(field->frameLook().border, GuiColors::dlsBlue);
    // A caret key in an empty field changes no text, yet it already clears the bad-input state.
    // The normal border after the loss of focus confirms this.
    driver->key(259);
    EXPECT_TRUE(field->isInputValid());
    manager->setFocus(nullptr);
    EXPECT_EQ(field->frameLook().border, GuiColors::textFieldBorder);
}

TEST_F(TextFieldTest, AClickPlacesTheCaret) {
    field->setText("ABCDEF");
    drawFrame(*manager, 0.0);
    const int width = field->textWidth("ABCDEF");
    // textX minus the margin is how far the text is scrolled, so this is the end of the text
    // measured from the field's left edge.
    driver->click(fieldLeft() + field->getTextX() - field->getMargin() + width, fieldMiddleY());
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(field->getCaretPosition(), 6) << "at the text's width";
    driver->click(fieldLeft() + width + 40, fieldMiddleY());
    EXPECT_EQ(field->getCaretPosition(), 6) << "beyond the text";
    // One pixel past the width of AB is far nearer to the gap behind B than to the next one, so
    // the caret goes to 2.
    driver->click(fieldLeft() + field->textWidth("AB") + 1, fieldMiddleY());
    EXPECT_EQ(field->getCaretPosition(), 2);
    driver->click(fieldLeft() + 1, fieldMiddleY());
    EXPECT_EQ(field->getCaretPosition(), 0);
}

TEST_F(TextFieldTest, TheCaretShowsHalfASecondAfterFocusThenBlinksOncePerSecond) {
    field->setText("AB");
    EXPECT_FALSE(field->isCaretShown());
    focusAndDraw();
    struct Step {
        double seconds;
        bool shown;
    };
    // The sums are 0, 0.25, 0.45, 0.55, 0.95, 1.05 and so on up to 2.05. From 0.45 on the samples
    // lie 0.05 s to either side of a switch, so rounding cannot move one across it.
    const std::vector<Step> steps = {{0.0, true}, {0.25, true}, {0.2, true}, {0.1, false}, {0.4, false},
                                     {0.1, true}, {0.4, true},  {0.1, false}, {0.4, false}, {0.1, true}};
    double elapsed = 0.0;
    for (const Step& step : steps) {
        elapsed += step.seconds;
        SCOPED_TRACE(elapsed);
        // The clock and the frame's time step advance by the same amount, so the field sees one
        // consistent time.
        clock.advance(std::chrono::microseconds(static_cast<long>(step.seconds * 1e6)));
        drawFrame(*manager, step.seconds);
        EXPECT_EQ(field->isCaretShown(), step.shown);
    }
    manager->setFocus(nullptr);
    EXPECT_FALSE(field->isCaretShown());
}

TEST_F(TextFieldTest, ALongTextScrollsWithTheCaret) {
    focusAndDraw();
    driver->type(std::string(60, 'w'));
    // Sixty wide letters do not fit into 200 px. The text start moves left of the margin so that
    // the caret at the end stays within the right limit.
    EXPECT_LT(field->getTextX(), field->getMargin());
    const int caretX = field->getTextX() + field->textWidth(field->getText());
    EXPECT_LE(field->getMargin() + caretX, field->getTextRight());
    for (int i = 0; i < 60; ++i) {
        driver->key(259);
    }
    EXPECT_EQ(field->getCaretPosition(), 0);
    // Back at index 0 the scrolling must be undone completely.
    EXPECT_EQ(field->getTextX(), field->getMargin());
    driver->key(127);
    EXPECT_EQ(field->getText().size(), 59u);
}

TEST_F(TextFieldTest, SelectAllCopyPasteAndCutRoundTrip) {
    focusAndDraw();
    driver->type("abc");
    changes.clear();
    // The command codes are control characters: 1 selects all, 3 copies, 22 pastes and 24 cuts.
    driver->command(1);
    EXPECT_TRUE(field->isSelectionActive());
    EXPECT_EQ(field->getSelectionStart(), 0);
    EXPECT_EQ(field->getSelectionEnd(), 3);
    driver->command(3);
    EXPECT_EQ(clipboard.getText(), "ABC");
    // Moving the caret ends the selection, so the paste below adds to ABC instead of replacing it.
    driver->key(260);
    driver->key(260);
    driver->key(260);
    driver->command(22);
    EXPECT_EQ(field->getText(), "ABCABC");
    EXPECT_EQ(field->getCaretPosition(), 6);
    driver->command(1);
    driver->command(24);
    EXPECT_EQ(field->getText(), "");
    EXPECT_EQ(clipboard.getText(), "ABCABC");
    driver->command(22);
    EXPECT_EQ(field->getText(), "ABCABC");
    // Every command reports the text, select all and copy too.
    EXPECT_EQ(changes.size(), 6u);
}

TEST_F(TextFieldTest, TypingReplacesASelection) {
    focusAndDraw();
    driver->type("abc");
    driver->command(1);
    driver->type("x");
    EXPECT_EQ(field->getText(), "X");
}

TEST_F(TextFieldTest, WithoutClipboardCopyAndPasteDoNothing) {
    delegate.setClipboardManager(nullptr);
    Gui::TextField orphan;
    holder->addChild(&orphan);
    orphan.setText("ABC");
    orphan.selectAll();
    orphan.copy();
    // The cut must leave the text alone when there is no clipboard, or the text would be lost.
    orphan.cut();
    orphan.paste();
    EXPECT_EQ(orphan.getText(), "ABC");
    EXPECT_EQ(clipboard.getText(), "");
}

TEST_F(TextFieldTest, SetTextWithAShorterTextKeepsTheCaretInside) {
    // With these arguments the caret ends up behind the text, at 6. The shorter text below would
    // leave it out of range, so it moves back to 2.
    field->setText("ABCDEF", false, true);
    EXPECT_EQ(field->getCaretPosition(), 6);
    field->setText("AB");
    EXPECT_EQ(field->getCaretPosition(), 2);
    focusAndDraw();
    driver->key(8);
    EXPECT_EQ(field->getText(), "A");
    field->setText("");
    // Deleting in either direction in an empty field must do nothing and leave the caret usable
    // for the next letter.
    driver->key(127);
    driver->key(8);
    driver->type("z");
    EXPECT_EQ(field->getText(), "Z");
}

TEST_F(TextFieldTest, PasteNeverGrowsTheTextBeyondTheMaximum) {
    struct Case {
        const char* name;
        int maxLength;
        std::string before;
        std::string pasted;
        std::string after;
    };
    // The room is the maximum minus the present length: 5 - 2 = 3 lets CDE in. In the last case it
    // is 3 - 6, below zero; nothing is added, and the text is not cut back either. setText itself
    // does not apply the maximum, which is how that text gets in.
    const std::vector<Case> cases = {
        {"fits", 10, "AB", "CD", "ABCD"},
        {"cut to the room left", 5, "AB", "CDEFGH", "ABCDE"},
        {"full", 2, "AB", "CD", "AB"},
        {"text already longer than the maximum", 3, "ABCDEF", "GH", "ABCDEF"},
    };
    focusAndDraw();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field->setMaxLength(c.maxLength);
        field->setText(c.before, false, true);
        clipboard.setText(c.pasted);
        driver->command(22);
        EXPECT_EQ(field->getText(), c.after);
        EXPECT_LE(field->getCaretPosition(), static_cast<int>(field->getText().size()));
    }
}

TEST_F(TextFieldTest, PastedTextIsCleaned) {
    struct Case {
        const char* name;
        int upperCaseMode;
        std::string pasted;
        std::string after;
    };
    // The second input gives its length of 7, because the zero byte would otherwise end the string
    // before the c. Capitals apply to the plain letters a to z, while bytes above 127 keep their
    // value.
    const std::vector<Case> cases = {
        {"tabs become spaces", 0, "a\tb", "a b"},
        {"control bytes go", 0, std::string("a\x01\r\nb\0c", 7), "abc"},
        {"capitals in upper-case mode", 1, "abc xyz", "ABC XYZ"},
        {"Latin-1 letters stay as they are", 1, "z\xfc\xe9rich", "Z\xfc\xe9RICH"},
    };
    focusAndDraw();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field->setUpperCaseMode(c.upperCaseMode);
        field->setText("");
        clipboard.setText(c.pasted);
        driver->command(22);
        EXPECT_EQ(field->getText(), c.after);
    }
}

TEST_F(TextFieldTest, AMegabytePasteIsCutToTheMaximumInOnePass) {
    focusAndDraw();
    std::string big(1 << 20, 'a');
    for (std::size_t i = 0; i < big.size(); i += 7) {
        big[i] = '\x02';
    }
    clipboard.setText(big);
    changes.clear();
    driver->command(22);
    field->rebuildTextLayout();
    // About 900,000 letters are left without the control bytes, far more than the maximum of
    // 10000. Cleaning must come before cutting: cut first, the first 10000 bytes would hold just
    // 8571 letters.
    EXPECT_EQ(field->getText().size(), static_cast<std::size_t>(field->getMaxLength()));
    EXPECT_EQ(field->getText().find_first_not_of('A'), std::string::npos);
    // The paste counts as one change, not one for each character.
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(glyphs(field->getTextLayout()), static_cast<std::size_t>(field->getMaxLength()));
}

TEST_F(TextFieldTest, TheClearButtonEmptiesAndFocusesTheField) {
    field->setText("ABC", false, true);
    drawFrame(*manager, 0.0);
    Gui::IconButton& clear = field->getClearButton();
    ASSERT_TRUE(clear.isVisible());
    // 0.8 of the field's height of 30 is 24; the added 0.5 rounds it.
    EXPECT_EQ(clear.width(), static_cast<int>(0.8 * 30 + 0.5));
    driver->click((clear.left() + clear.right()) / 2, (clear.top() + clear.bottom()) / 2);
    EXPECT_EQ(field->getText(), "");
    EXPECT_TRUE(field->isFocused());
    EXPECT_FALSE(clear.isVisible());
    // The single entry comes from the button. The setText call above, with these arguments, was
    // not reported.
    EXPECT_EQ(changes, std::vector<std::string>{""});
}

TEST_F(TextFieldTest, DragSelectsOnlyInDispatcherMode) {
    field->setText("ABCDEF");
    for (const bool dispatcher : {false, true}) {
        SCOPED_TRACE(dispatcher);
        setApplicationModeText(dispatcher ? "dispatcher" : "pilot");
        manager->setFocus(nullptr);
        // The field is laid out again after each change of mode and before the drag, so both
        // rounds start from the same state.
        field->layout();
        drawFrame(*manager, 0.0);
        const int y = fieldMiddleY();
        // One pixel past A lies at caret index 1 and one pixel past ABCD at index 4, so the drag
        // should select BCD.
        const int from = fieldLeft() + field->textWidth("A") + 1;
        const int to = fieldLeft() + field->textWidth("ABCD") + 1;
        // The anchor is where the first drag finds the pointer.
        driver->pressDragRelease({{from, y}, {from, y}, {(from + to) / 2, y}, {to, y}});
        EXPECT_EQ(field->isSelectionActive(), dispatcher);
        if (dispatcher) {
            EXPECT_EQ(field->getSelectionStart(), 1);
            EXPECT_EQ(field->getSelectionEnd(), 4);
            driver->command(3);
            EXPECT_EQ(clipboard.getText(), "BCD");
        }
    }
}

}  // namespace
