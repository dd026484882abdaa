/*
 * Draws three text fields in one frame and checks the pixels: a focused field with its whole text
 * selected, a masked one, and a date field with a suggestion tail. Colour counts inside each field
 * show which feature is missing when the test fails, and the comparison with a stored rendering
 * then covers the frame as a whole.
 */
#include "Zava/Graphics/GUI/Components/DateTextField.h"
#include "Zava/Graphics/GUI/Components/TextField.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

class TextFieldsRenderTest : public kivtest::GuiTest {
protected:
    TextFieldsRenderTest() : GuiTest(320, 120) {}

    // Reads the frame already drawn, so it needs a drawFrame first. Both ranges are half-open with
    // y growing upwards: the top row and the right column are not counted.
    int count(const Gui::Window& window, const std::array<int, 4>& colour, int tolerance) const {
        int found = 0;
        for (int y = window.bottom(); y < window.top(); ++y) {
            for (int x = window.left(); x < window.right(); ++x) {
                found += kivtest::nearColor(pixel(x, y), colour, tolerance) ? 1 : 0;
            }
        }
        return found;
    }
};

TEST_F(TextFieldsRenderTest, SelectionCaretMaskAndSuggestionTail) {
    auto manager = makeManager();
    Gui::Window sheet;
    sheet.setSize(targetWidth(), targetHeight());
    sheet.setPosition(0, targetHeight());
    manager->addChild(&sheet);

    Gui::TextField selected;
    Gui::TextField masked;
    Gui::DateTextField date;
    // Tops fall at -8, -45 and -82, so fields 30 high leave gaps of 7 and the last ends at -112,
    // inside the 120 high sheet.
    int y = -8;
    for (Gui::TextField* field : {&selected, &masked, static_cast<Gui::TextField*>(&date)}) {
        field->setPosition(10, y);
        field->setSize(300, 30);
        sheet.addChild(field);
        y -= 37;
    }
    selected.setText("EFHK TO ESSA", false, true);
    masked.setDisplayMode(Gui::TextField::DISPLAY_MASKED);
    masked.setText("SECRET", false, true);
    date.setShowSuggestionTail(true);
    date.setText("2016-1", false, true);
    selected.requestFocus();
    selected.selectAll();
    drawFrame(*manager, 0.0);

    EXPECT_GT(count(selected, {0x3E, 0x65, 0x7E, 255}, 3), 200) << "selection fill";
    EXPECT_GT(count(selected, {0xFF, 0x00, 0x00, 255}, 3), 20) << "selection outline";
    EXPECT_GT(count(date, {0x70, 0x70, 0x70, 255}, 12), 10) << "suggestion tail";
    EXPECT_EQ(count(masked, {0x3E, 0x65, 0x7E, 255}, 3), 0);
    kivtest::expectRendering(target(), "text_fields", {4, 0.002});
    manager->setFocus(nullptr);
    manager->removeChild(&sheet);
}

}  // namespace
