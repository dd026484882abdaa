/*
 * Exercises the combo box with its popup list, the variant whose rows stand for minutes, and the
 * row that joins such a combo to a check box. The fixture owns the manager and the driver, while
 * each test keeps its windows as locals and hands the manager pointers to them. Clicks and wheel
 * steps enter through the driver, and callbacks collect what was reported in local variables. A
 * frame has to be drawn after a layout change or an opening, so that the bounds used for the next
 * click are up to date.
 */
#include "Zava/Graphics/GUI/Components/ComboBox.h"
#include "Zava/Graphics/GUI/Components/ComboBoxMinutes.h"
#include "Zava/Graphics/GUI/Components/LabeledCheckableCombo.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "tests/Zava/Graphics/GUI/Components/RecordingWindow.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

/// A window that notes whether the combo was open when a press reached it.
class PressWitness : public RecordingWindow {
public:
    // Keeps only a reference, so the combo has to exist for as long as presses can arrive here.
    explicit PressWitness(const Gui::ComboBox& combo) : mCombo(combo) {}
    void mouseDown(Gui::PointerEvent& event) override {
        // Noted before the base class handles the press, so the entry shows the state in which the
        // press arrived.
        comboOpenAtPress.push_back(mCombo.isOpen());
        RecordingWindow::mouseDown(event);
    }
    std::vector<bool> comboOpenAtPress;

private:
    const Gui::ComboBox& mCombo;
};

/// A 240 x 200 screen: a background window over it all and a combo at
/// (20, 180), 100 x 30, whose list of five rows hangs below it.
class ComboBoxTest : public kivtest::GuiTest {
protected:
    ComboBoxTest() : GuiTest(240, 200) {}

    void SetUp() override {
        GuiTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        manager = makeManager();
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
    }

    void TearDown() override {
        // The driver refers to the manager and therefore goes first. Both are null when SetUp was
        // skipped, which reset accepts.
        driver.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    void place(Gui::ComboBox& combo, Gui::Window& background) {
        background.setPosition(0, 200);
        background.setSize(240, 200);
        manager->addChild(&background);
        combo.setPosition(20, 180);
        combo.setSize(100, 30);
        background.addChild(&combo);
        frame();
    }

    void frame() { drawFrame(*manager); }

    static Gui::Point middleOf(const Gui::Window& window) {
        const Gui::Bounds b = window.getBounds();
        return {(b.left + b.right) / 2, (b.bottom + b.top) / 2};
    }

    // Draws a frame after the click, so that a list it opened is placed before a test reads its
    // bounds or clicks a row.
    void clickOn(const Gui::Window& window) {
        const Gui::Point p = middleOf(window);
        driver->click(p.x, p.y);
        frame();
    }

    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<kivtest::GuiDriver> driver;
};

TEST_F(ComboBoxTest, AClickOpensAndASecondClickCloses) {
    Gui::ComboBox combo;
    RecordingWindow background;
    combo.setItems({"One", "Two", "Three"});
    place(combo, background);
    EXPECT_FALSE(combo.getList().isVisible());
    clickOn(combo);
    EXPECT_TRUE(combo.isOpen());
    EXPECT_TRUE(combo.getList().isVisible());
    // With y pointing up, the list's top lies one pixel above the combo's bottom, so the two
    // overlap by one pixel row.
    EXPECT_EQ(combo.getList().getBounds().top, combo.getBounds().bottom + 1);
    // The height follows the default row count and not the three items.
    EXPECT_EQ(combo.getList().height(), combo.getList().getRowHeight() * Gui::ComboBox::DEFAULT_VISIBLE_ROWS);
    clickOn(combo);
    EXPECT_FALSE(combo.isOpen());
    EXPECT_FALSE(combo.getList().isVisible());
}

TEST_F(ComboBoxTest, OpeningLeavesTheManagersFocusRecordButClearsTheFocusedFlag) {
    Gui::ComboBox combo;
    RecordingWindow background;
    RecordingWindow field("Field");
    field.setPosition(150, -10);
    field.setSize(60, 20);
    background.addChild(&field);
    combo.setItems({"One", "Two"});
    place(combo, background);
    manager->setFocus(&field);
    ASSERT_TRUE(field.isFocused());
    clickOn(combo);
    EXPECT_TRUE(combo.isOpen());
    // Opening clears the field's own flag, yet the manager still names the field as focused; the
    // two can differ and are checked apart.
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(manager->getFocused(), &field);
}

TEST_F(ComboBoxTest, APressOutsideClosesTheComboBeforeTheWindowUnderItSeesThePress) {
    Gui::ComboBox combo;
    PressWitness background(combo);
    combo.setItems({"One", "Two", "Three"});
    place(combo, background);
    clickOn(combo);
    ASSERT_TRUE(combo.isOpen());
    // Drops what the opening click may have left, so that only the outside press is judged.
    background.comboOpenAtPress.clear();
    driver->click(200, 20);
    EXPECT_FALSE(combo.isOpen());
    EXPECT_EQ(background.comboOpenAtPress, std::vector<bool>{false});
}

TEST_F(ComboBoxTest, APressOnTheListKeepsItOpenAndPicksTheRow) {
    Gui::ComboBox combo;
    RecordingWindow background;
    std::vector<int> told;
    combo.setOnSelectionChanged([&told](int index) { told.push_back(index); });
    combo.setItems({"One", "Two", "Three"});
    place(combo, background);
    clickOn(combo);
    const Gui::SimpleList& list = combo.getList();
    // Aims at the middle of the second row, one and a half row heights below the top. With a row
    // height of 20 that is 30 pixels down, inside 20..40, which is index 1.
    driver->click(list.left() + 10, list.top() - list.getRowHeight() - list.getRowHeight() / 2);
    frame();
    EXPECT_TRUE(combo.isOpen());
    // The callback was set before setItems, so a single entry also shows that filling and opening
    // the combo reported nothing.
    EXPECT_EQ(told, std::vector<int>{1});
    EXPECT_EQ(combo.getSelectedText(), "Two");
}

TEST_F(ComboBoxTest, ADestroyedOpenComboIsNeverToldOfLaterPresses) {
    RecordingWindow background;
    background.setPosition(0, 200);
    background.setSize(240, 200);
    manager->addChild(&background);
    {
        // The inner scope destroys the combo while it is open; the manager and the background live
        // on.
        Gui::ComboBox combo;
        combo.setPosition(20, 180);
        combo.setSize(100, 30);
        combo.setItems({"One"});
        background.addChild(&combo);
        frame();
        clickOn(combo);
        ASSERT_TRUE(combo.isOpen());
    }
    // A dangling observer would be called here (and caught by the address sanitizer).
    driver->click(200, 20);
    frame();
    EXPECT_GE(background.clicks, 1);
}

TEST_F(ComboBoxTest, ACloseFromInsideThePressNotificationIsDeferredSafely) {
    Gui::ComboBox first;
    Gui::ComboBox second;
    RecordingWindow background;
    first.setItems({"A"});
    second.setItems({"B"});
    place(first, background);
    second.setPosition(130, 180);
    second.setSize(100, 30);
    background.addChild(&second);
    frame();
    clickOn(first);
    ASSERT_TRUE(first.isOpen());
    // One press has to close the first combo and open the second.
    clickOn(second);
    EXPECT_FALSE(first.isOpen());
    EXPECT_TRUE(second.isOpen());
    // The second combo was opened by the very press that closed the first, and must still react to
    // the next press outside.
    driver->click(200, 20);
    EXPECT_FALSE(second.isOpen());
}

TEST_F(ComboBoxTest, TheWheelOverAClosedComboStepsAndNotifiesAtTheEnds) {
    struct Case {
        int start;
        double steps;
        int selected;
    };
    // Positive steps move towards the first item and negative ones towards the last. The result
    // stays within 0..2: from 0, one step up leaves 0, and that unchanged index is reported all
    // the same.
    const std::vector<Case> cases = {{1, 1.0, 0}, {0, 1.0, 0}, {1, -1.0, 2}, {2, -1.0, 2}, {0, -2.0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " " + std::to_string(c.steps));
        Gui::ComboBox combo;
        RecordingWindow background;
        combo.setItems({"One", "Two", "Three"});
        combo.setSelectedIndex(c.start, false);
        place(combo, background);
        std::vector<int> told;
        combo.setOnSelectionChanged([&told](int index) { told.push_back(index); });
        const Gui::Point p = middleOf(combo);
        // The wheel call takes no position, so the pointer has to be over the combo first.
        driver->move(p.x, p.y);
        EXPECT_TRUE(driver->wheel(c.steps));
        EXPECT_EQ(combo.getSelectedIndex(), c.selected);
        EXPECT_EQ(told, std::vector<int>{c.selected});
        // The combo and the background end with this pass, so the manager must let go of them
        // before that.
        manager->removeAllChildren();
    }
}

TEST_F(ComboBoxTest, TheWheelOverAnOpenComboChangesNothing) {
    Gui::ComboBox combo;
    RecordingWindow background;
    combo.setItems({"One", "Two", "Three"});
    place(combo, background);
    clickOn(combo);
    int told = 0;
    combo.setOnSelectionChanged([&told](int) { ++told; });
    const Gui::Point p = middleOf(combo);
    driver->move(p.x, p.y);
    // On a closed combo this step would move the selection from 0 to 1.
    EXPECT_TRUE(driver->wheel(-1.0));
    EXPECT_EQ(combo.getSelectedIndex(), 0);
    EXPECT_EQ(told, 0);
}

TEST_F(ComboBoxTest, AHostedComboShowsItsPopupInItsHostOnce) {
    Gui::ComboBox combo(true);
    RecordingWindow background;
    RecordingWindow host("Host");
    combo.setItems({"One", "Two"});
    place(combo, background);
    EXPECT_EQ(combo.getList().getParent(), nullptr);
    // A combo built with true does not place its popup itself; before a host is attached the list
    // has no parent, and this message is logged.
    EXPECT_TRUE(log.contains("CheckBox has bad parent."));
    host.setPosition(0, 200);
    host.setSize(240, 200);
    manager->addChild(&host);
    EXPECT_EQ(combo.attachPopup(&host), nullptr);
    // The call returns the previous host. Passing null leaves the popup where it is, as the next
    // check shows by finding the highlight still last in the host.
    EXPECT_EQ(combo.attachPopup(nullptr), &host);
    EXPECT_EQ(host.children().back(), &combo.getHighlight());
    // The host was attached after the frame drawn by place, so a new layout is needed to bring the
    // list under the combo.
    combo.markLayoutDirty();
    frame();
    clickOn(combo);
    EXPECT_TRUE(combo.isOpen());
    EXPECT_EQ(combo.getList().getBounds().top, combo.getBounds().bottom + 1);
    EXPECT_EQ(combo.getList().left(), combo.left());
}

TEST_F(ComboBoxTest, MinutesPickTheValueOrTheNextOfferedOne) {
    struct Case {
        std::vector<int> table;
        int value;
        int index;
    };
    const std::vector<int> table = {5, 10, 15, 30};
    // The choice is the first offered value not below the wanted one, not the closest: 12 gives 15
    // at index 2 although 10 is nearer. Above the table the last entry is taken, so 40 gives 30 at
    // index 3, and an empty table gives -1.
    const std::vector<Case> cases = {
        {table, 12, 2}, {table, 14, 2}, {table, 40, 3}, {table, 3, 0}, {table, 10, 1}, {{}, 10, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Gui::ComboBoxMinutes combo;
        std::vector<std::string> texts;
        for (int minutes : c.table) {
            texts.push_back(std::to_string(minutes) + " min");
        }
        combo.setItems(texts, c.table);
        int told = 0;
        combo.setOnSelectionChanged([&told](int) { ++told; });
        combo.nearestIndex(c.value);
        EXPECT_EQ(combo.getSelectedIndex(), c.index);
        EXPECT_EQ(told, 0);
    }
}

TEST_F(ComboBoxTest, MinutesWithoutSelectionAreOne) {
    Gui::ComboBoxMinutes combo;
    EXPECT_EQ(combo.getSelectedMinutes(), 1);
    combo.setItems({"5 min", "10 min"}, {5, 10});
    combo.setSelectedIndex(1, false);
    EXPECT_EQ(combo.getSelectedMinutes(), 10);
}

TEST_F(ComboBoxTest, TextsAreFittedToTheMinuteValues) {
    Gui::ComboBoxMinutes combo;
    // The minute values set the length: three texts for two values lose the last one, and one text
    // for two values is filled up with an empty string.
    combo.setItems({"a", "b", "c"}, {1, 2});
    EXPECT_EQ(combo.getList().getItems(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(log.contains("CheckCombo::setItems - different size of items and indexToMinutes."));
    combo.setItems({"a"}, {1, 2});
    EXPECT_EQ(combo.getList().getItems(), (std::vector<std::string>{"a", ""}));
}

TEST_F(ComboBoxTest, TheCheckBoxEnablesTheMinutesAndReports) {
    std::vector<std::pair<bool, int>> told;
    Gui::LabeledCheckableCombo row("Auto Update", [&told](bool checked, int minutes) {
        told.emplace_back(checked, minutes);
    });
    EXPECT_TRUE(told.empty());
    EXPECT_FALSE(row.getCombo().isEnabled());
    row.setItems({"5 min", "10 min", "15 min"}, {5, 10, 15});

    row.setValue(true, 10, true);
    EXPECT_TRUE(row.getCombo().isEnabled());
    EXPECT_EQ(row.getValue(), std::make_pair(true, 10));
    // The single report carries the first item's 5 and not 10, although getValue gives 10 once the
    // call is over.
    EXPECT_EQ(told, (std::vector<std::pair<bool, int>>{{true, 5}}));

    told.clear();
    row.setValue(false, 15, false);
    EXPECT_FALSE(row.getCombo().isEnabled());
    EXPECT_TRUE(told.empty());
    // The minutes are set and kept even while the combo is disabled.
    EXPECT_EQ(row.getValue(), std::make_pair(false, 15));
}

TEST_F(ComboBoxTest, APickInTheCheckableComboReportsAndClosesThePopup) {
    std::vector<std::pair<bool, int>> told;
    RecordingWindow background;
    Gui::LabeledCheckableCombo row("Auto Update", [&told](bool checked, int minutes) {
        told.emplace_back(checked, minutes);
    });
    row.setItems({"5 min", "10 min", "15 min"}, {5, 10, 15});
    row.setMaxVisibleRows(3);
    background.setPosition(0, 200);
    background.setSize(240, 200);
    manager->addChild(&background);
    row.setPosition(10, 180);
    row.setSize(220, row.getPreferredHeight());
    background.addChild(&row);
    row.attachPopup(&background);
    // The last argument keeps this silent, so told holds nothing but the pick below.
    row.setValue(true, 5, false);
    frame();
    clickOn(row.getCombo());
    ASSERT_TRUE(row.getCombo().isOpen());
    const Gui::SimpleList& list = row.getCombo().getList();
    // Two and a half row heights below the top is the middle of the third row, index 2, which
    // stands for 15 minutes.
    driver->click(list.left() + 10, list.top() - 2 * list.getRowHeight() - list.getRowHeight() / 2);
    frame();
    EXPECT_EQ(told, (std::vector<std::pair<bool, int>>{{true, 15}}));
    // Here a pick closes the popup, whereas a plain ComboBox stays open after one.
    EXPECT_FALSE(row.getCombo().isOpen());
    EXPECT_FALSE(list.isVisible());
}

}  // namespace
