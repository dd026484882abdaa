/*
 * Drives one check box by clicks and by direct calls, and checks its state, its notifications and
 * its shared style. Clicks go from the driver through the manager to the box, whose callback
 * appends each reported state to changes, so that vector shows both how often and with what value
 * the box reported. The box must have been placed by a drawn frame before the first click.
 */
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/CheckBox.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

/// A check box at x 20..46, y 114..140 of a 160 x 160 screen.
class CheckBoxTest : public kivtest::GuiTest {
protected:
    CheckBoxTest() : GuiTest(160, 160) {}

    void SetUp() override {
        GuiTest::SetUp();
        // A skip in the base SetUp does not leave this function by itself. The pointers then stay
        // null, which the resets in TearDown accept.
        if (IsSkipped()) {
            return;
        }
        manager = makeManager();
        box = std::make_unique<Gui::CheckBox>();
        box->setPosition(20, 140);
        box->setSize(26, 26);
        box->setOnChange([this](bool checked) { changes.push_back(checked); });
        manager->addChild(box.get());
        drawFrame(*manager);
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
    }

    void TearDown() override {
        // The driver works on the manager, so it goes first; the manager goes before the base
        // class tears down.
        driver.reset();
        box.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<Gui::CheckBox> box;
    std::unique_ptr<kivtest::GuiDriver> driver;
    std::vector<bool> changes;
};

TEST_F(CheckBoxTest, AClickTogglesAndTellsTheNewState) {
    EXPECT_EQ(box->className(), "CheckBox");
    EXPECT_FALSE(box->isChecked());
    // The point (30, 130) lies inside the box, which spans 20..46 by 114..140.
    driver->click(30, 130);
    EXPECT_TRUE(box->isChecked());
    driver->click(30, 130);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(CheckBoxTest, APartialCheckedBoxClickedBecomesUnchecked) {
    box->setChecked(true, false);
    box->setPartial(true);
    // One click clears both flags and reports once, with false.
    driver->click(30, 130);
    EXPECT_FALSE(box->isPartial());
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(changes, std::vector<bool>{false});
}

TEST_F(CheckBoxTest, SetCheckedTellsOnlyWhenAskedAndToggleAlwaysTells) {
    box->setPartial(true);
    box->setChecked(true, false);
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(box->isPartial());  // untouched
    EXPECT_TRUE(changes.empty());
    box->setChecked(false, true);
    EXPECT_EQ(changes, std::vector<bool>{false});
    box->toggle();
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
    EXPECT_TRUE(box->isPartial());  // only a click clears it
}

TEST_F(CheckBoxTest, ADisabledBoxIgnoresClicks) {
    box->setEnabled(false);
    // The click counts as handled although it changes nothing.
    EXPECT_TRUE(driver->click(30, 130).handled);
    EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(changes.empty());
}

TEST_F(CheckBoxTest, AllBoxesShareOneStyleFromThePalette) {
    Gui::CheckBox other;
    // Compares addresses: equal but separate styles would fail.
    EXPECT_EQ(&other.getStyle(), &box->getStyle());
    const Gui::ButtonStyle& style = box->getStyle();
    EXPECT_DOUBLE_EQ(style.size, 0.0);
    EXPECT_EQ(style.normal.text, GuiColors::checkBoxMark);
    EXPECT_EQ(style.normal.border, GuiColors::checkBoxBorder);
    EXPECT_EQ(style.normal.background, GuiColors::checkBoxBackground);
    EXPECT_EQ(style.normal.borderWidth, 1);
    EXPECT_EQ(style.hover.border, GuiColors::dlsBlue);
    EXPECT_EQ(style.hover.borderWidth, Gui::highlightBorderWidth());
    EXPECT_EQ(style.pressed, style.hover);
    EXPECT_EQ(style.selected, style.normal);
    EXPECT_EQ(style.disabled.text, GuiColors::checkBoxMark);
    EXPECT_EQ(style.disabled.border, GuiColors::checkBoxBorderDisabled);
    EXPECT_EQ(style.disabled.background, GuiColors::checkBoxBackgroundDisabled);
}

}  // namespace
