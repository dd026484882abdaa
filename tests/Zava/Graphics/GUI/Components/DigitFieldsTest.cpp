/*
 * Checks text fields that accept digits and insert the date or time separators themselves, and the
 * labelled row that wraps such a field. Typing tests feed key codes straight into a field and
 * compare its text and caret after automatic separators, backspace, delete and overlong input.
 * Pasting takes another path, which filters characters but inserts no separators. The manager and
 * its keyboard are set up for every test, although only the labelled row is attached to the
 * manager, because focus is checked there.
 */
#include "Zava/Graphics/GUI/Components/DateTextField.h"
#include "Zava/Graphics/GUI/Components/LabeledTextField.h"
#include "Zava/Graphics/GUI/Components/TextField.h"
#include "Zava/Graphics/GUI/Components/TimeTextField.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Graphics/GUI/Components/ZavaKeyboard.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class DigitFieldsTest : public kivtest::GuiTest {
protected:
    DigitFieldsTest() : GuiTest(320, 120) {}

    void SetUp() override {
        GuiTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        // The manager gets a factory for its keyboard rather than a finished one. The screen size
        // is passed on before the keyboard becomes a child.
        manager = std::make_unique<Gui::WindowManager>([] { return std::make_unique<Gui::ZavaKeyboard>(); });
        manager->screenResized(targetWidth(), targetHeight());
        manager->addChild(manager->getKeyboard());
    }

    void TearDown() override {
        manager.reset();
        GuiTest::TearDown();
    }

    /// Each character as a key the keyboard passes on (the field filters).
    static void type(Gui::TextField& field, const std::string& keys) {
        for (const char c : keys) {
            // The cast keeps bytes above 127 from turning into negative key codes where char is
            // signed.
            field.keyTyped(static_cast<unsigned char>(c));
        }
    }

    std::unique_ptr<Gui::WindowManager> manager;
};

TEST_F(DigitFieldsTest, TheTwoMembers) {
    Gui::DateTextField date;
    Gui::TimeTextField time;
    EXPECT_EQ(date.className(), "DateTextField");
    EXPECT_EQ(date.getSuggestion(), "YYYY-MM-DD");
    EXPECT_EQ(date.getMaxLength(), 10);
    EXPECT_EQ(date.separatorChar(), '-');
    EXPECT_EQ(time.className(), "TimeTextField");
    EXPECT_EQ(time.getSuggestion(), "HH:MM");
    EXPECT_EQ(time.getMaxLength(), 5);
    EXPECT_EQ(time.separatorChar(), ':');
    // Running to 11 goes past both maximum lengths, so a position beyond the end must not count as
    // a separator either. In 2016-12-31 the dashes sit at indices 4 and 7.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(date.isSeparatorPosition(i), i == 4 || i == 7) << i;
        EXPECT_EQ(time.isSeparatorPosition(i), i == 2) << i;
    }
}

TEST_F(DigitFieldsTest, TheSeparatorFollowsTheFourthDigitOfADate) {
    Gui::DateTextField date;
    std::vector<std::string> seen;
    date.setOnTextChanged([&seen](const std::string& text) { seen.push_back(text); });
    type(date, "2016");
    EXPECT_EQ(date.getText(), "2016-");
    EXPECT_EQ(date.getCaretPosition(), 5);
    type(date, "12");
    // The callback sees each edit as it left the text: the month before its separator.
    EXPECT_EQ(seen.back(), "2016-12-");
    EXPECT_EQ(seen[seen.size() - 2], "2016-12");
    EXPECT_EQ(date.getText(), "2016-12-");
    EXPECT_EQ(date.getCaretPosition(), 8);
    // Key code 8 is backspace. One press removes the trailing dash and the digit before it, taking
    // the text from 2016-12- to 2016-1 and the caret from 8 to 6.
    date.keyTyped(8);
    EXPECT_EQ(date.getText(), "2016-1");
    EXPECT_EQ(date.getCaretPosition(), 6);
}

TEST_F(DigitFieldsTest, BackspaceAfterASeparatorTakesTheDigitBeforeIt) {
    Gui::DateTextField date;
    type(date, "2016");
    ASSERT_EQ(date.getText(), "2016-");
    // Removing only the dash would leave 2016, a text that calls for its separator again, so the
    // digit 6 goes with it.
    date.keyTyped(8);
    EXPECT_EQ(date.getText(), "201");
    EXPECT_EQ(date.getCaretPosition(), 3);
}

TEST_F(DigitFieldsTest, TheTenthCharacterFillsAndTheEleventhIsDropped) {
    Gui::DateTextField date;
    // Seven digits become nine characters because two dashes are inserted; the next digit is the
    // tenth and fills the field.
    type(date, "2016123");
    ASSERT_EQ(date.getText(), "2016-12-3");
    type(date, "1");
    EXPECT_EQ(date.getText(), "2016-12-31");
    type(date, "5");
    EXPECT_EQ(date.getText(), "2016-12-31");
    EXPECT_EQ(date.getCaretPosition(), 10);
}

TEST_F(DigitFieldsTest, LettersAndSeparatorsChangeNothing) {
    Gui::DateTextField date;
    Gui::TimeTextField time;
    // The dash is dropped although it is the date's own separator: a typed separator is ignored,
    // and the field sets its own once enough digits are there.
    type(date, "20a-/");
    type(time, "1:x");
    EXPECT_EQ(date.getText(), "20");
    EXPECT_EQ(time.getText(), "1");
}

TEST_F(DigitFieldsTest, DeleteAtASeparatorTakesTheDigitAfterIt) {
    Gui::DateTextField date;
    date.setText("2016-12-31");
    date.setCaretPosition(4);
    // Key code 127 is delete. The caret stands before the dash, so the 1 after it goes; the
    // remaining digits 2016231 are then grouped anew as 2016-23-1, while the caret stays put.
    date.keyTyped(127);
    EXPECT_EQ(date.getText(), "2016-23-1");
    EXPECT_EQ(date.getCaretPosition(), 4);
}

TEST_F(DigitFieldsTest, PasteKeepsDigitsAndDashesWithoutReformatting) {
    struct Case {
        const char* name;
        bool date;
        std::string pasted;
        std::string after;
    };
    // The colon and the slashes are lost and nothing is put in their place, so 12:30 becomes 1230.
    // Dashes survive, which lets a complete date come through unchanged.
    const std::vector<Case> cases = {
        {"time with a colon", false, "12:30", "1230"},
        {"date with dashes", true, "2016-12-31", "2016-12-31"},
        {"date with slashes and letters", true, "x2016/12/31", "20161231"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Gui::TextField> field;
        if (c.date) {
            field = std::make_unique<Gui::DateTextField>();
        } else {
            field = std::make_unique<Gui::TimeTextField>();
        }
        clipboard.setText(c.pasted);
        field->paste();
        EXPECT_EQ(field->getText(), c.after);
    }
}

TEST_F(DigitFieldsTest, TheSuggestionTailOfAPartlyTypedDate) {
    Gui::DateTextField date;
    date.setShowSuggestionTail(true);
    type(date, "20161");
    ASSERT_EQ(date.getText(), "2016-1");
    // No frame is drawn here, so the layout is rebuilt by hand before it is read.
    date.rebuildTextLayout();
    // The suggestion has 10 characters and 6 are typed, which leaves 4; dividing by 12 turns the
    // number of stored values into that character count.
    EXPECT_EQ(date.getSuggestionLayout().positions.size() / 12, 4u) << "M-DD";
}

TEST_F(DigitFieldsTest, ALabelledFieldGivesTheRowToItsField) {
    Gui::LabeledTextField<Gui::TextField> row("Flight");
    Gui::LabeledTextField<Gui::DateTextField> dateRow("Date");
    Gui::LabeledTextField<Gui::TimeTextField> timeRow("Time");
    EXPECT_EQ(row.className(), "LabeledTextField");
    EXPECT_EQ(dateRow.getField().className(), "DateTextField");
    EXPECT_EQ(timeRow.getField().className(), "TimeTextField");
    manager->addChild(&row);
    // With a label width of 0 the field gets all 300 pixels. Later the label takes exactly its
    // text width, and the field starts there and keeps the rest.
    row.setSizeAndLabelWidth(300, 30, 0);
    row.layout();
    EXPECT_EQ(row.getField().width(), 300);
    EXPECT_EQ(row.getField().getPosition().x, 0);
    EXPECT_EQ(row.getLabel().width(), 0);
    row.setLabelWidth(row.getLabelTextWidth());
    row.layout();
    EXPECT_GT(row.getLabelTextWidth(), 0);
    EXPECT_EQ(row.getField().getPosition().x, row.getLabelTextWidth());
    EXPECT_EQ(row.getField().width(), 300 - row.getLabelTextWidth());
    row.setText("KIV123");
    row.getField().setCaretPosition(0);
    // Focus asked of the row goes to its field, and the caret moves from 0 to the end of the six
    // characters.
    row.requestFocus();
    EXPECT_TRUE(row.getField().isFocused());
    EXPECT_EQ(row.getField().getCaretPosition(), 6);
    row.setMaxLength(4);
    EXPECT_EQ(row.getField().getMaxLength(), 4);
    // The row is a local that dies before the manager, so focus is released and the row detached
    // while both exist.
    manager->setFocus(nullptr);
    manager->removeChild(&row);
}

}  // namespace
