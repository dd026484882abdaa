#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/ButtonDialog.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/ComboBox.h"
#include "Zava/Graphics/GUI/Components/SimpleList.h"
#include "Zava/Graphics/GUI/Components/TitledWindow.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace dialoglistrendertest {
namespace {

std::array<int, 3> rgb(const Color& colour) {
    return {static_cast<int>(colour.r * 255.0f + 0.5f), static_cast<int>(colour.g * 255.0f + 0.5f),
            static_cast<int>(colour.b * 255.0f + 0.5f)};
}

/// A dialog centred vertically with its left edge at a fixed x, right of the combo box.
class PlacedDialog : public Gui::ButtonDialog {
public:
    explicit PlacedDialog(int left) : mLeft(left) {}
    int layout() override {
        const int preferred = ButtonDialog::layout();
        setPosition(mLeft, getPosition().y);
        return preferred;
    }

private:
    int mLeft;
};

class DialogListRenderTest : public kivtest::GuiTest {
protected:
    DialogListRenderTest() : GuiTest(320, 240) {}

    bool near(const std::array<std::uint8_t, 4>& p, const std::array<int, 3>& c, int tolerance) const {
        return std::abs(p[0] - c[0]) <= tolerance && std::abs(p[1] - c[1]) <= tolerance &&
               std::abs(p[2] - c[2]) <= tolerance;
    }

    /// Whether a pixel of the screen box (y up) shows the colour.
    bool showsColour(const Gui::Bounds& box, const Color& colour) const {
        for (int y = box.bottom; y < box.top; ++y) {
            for (int x = box.left; x < box.right; ++x) {
                if (near(pixel(x, y), rgb(colour), 12)) {
                    return true;
                }
            }
        }
        return false;
    }
};

/// A titled dialog with a list of eight alternates (the third selected, the
/// scroll bar shown) over two buttons, and beside it an open combo box.
TEST_F(DialogListRenderTest, ADialogWithAListBesideAnOpenComboBox) {
    auto manager = makeManager();
    PlacedDialog dialog(66);
    dialog.setButtonSize(mmToPx(Gui::TitledWindow::ROW_BUTTON_WIDTH_MM), mmToPx(Gui::TitledWindow::ROW_BUTTON_HEIGHT_MM));
    // Empty message lines leave the room the list takes.
    dialog.setTitleAndMessage("Alternate", "\n\n\n\n\n\n");
    dialog.addButton("Cancel", [] {}, Gui::makeButtonStyle());
    dialog.addButton("Select", [] {}, Gui::makeMainButtonStyle());
    Gui::SimpleList list;
    list.setItems({"LOWW", "LOWS", "LOWI", "LOWG", "LOWK", "LOWL", "LZIB", "LHBP"});
    list.setSelectedIndex(2, false, false);
    dialog.addChild(&list);
    // On screen as a plain window: no queue and no backdrop over the combo box.
    manager->addChild(&dialog);
    dialog.setVisibleFlag(true);
    dialog.layoutIfDirty();
    const int margin = dialog.getMargin();
    list.setPosition(margin, dialog.getMessageTop() + dialog.getTextStyle().getLineHeight());
    list.setSize(dialog.width() - 2 * margin, 6 * dialog.getTextStyle().getLineHeight());

    Gui::ComboBox combo;
    combo.setItems({"METAR", "TAF", "PIREP", "AIREP"});
    combo.setSelectedIndex(1, false);
    combo.setPosition(2, 230);
    combo.setSize(62, 26);
    manager->addChild(&combo);
    drawFrame(*manager);
    kivtest::GuiDriver driver(*manager);
    const Gui::Bounds c = combo.getBounds();
    driver.click((c.left + c.right) / 2, (c.top + c.bottom) / 2);
    drawFrame(*manager);
    ASSERT_TRUE(combo.isOpen());
    ASSERT_TRUE(list.isScrollBarShown());

    // The selected row prints in blue.
    const int row = list.getRowHeight();
    const Gui::Bounds selected{list.left() + 2, list.right() - 20, list.top() - 3 * row, list.top() - 2 * row};
    EXPECT_TRUE(showsColour(selected, GuiColors::dlsBlue)) << "selected row";
    const Gui::Bounds unselected{list.left() + 2, list.right() - 20, list.top() - 2 * row, list.top() - row};
    EXPECT_FALSE(showsColour(unselected, GuiColors::dlsBlue)) << "other row";
    // A button face in its normal look.
    const Gui::Bounds face = dialog.getButtons().front()->getBounds();
    EXPECT_TRUE(near(pixel(face.left + 3, face.bottom + 3), rgb(Gui::makeButtonStyle().normal.background), 3))
        << "button face";
    // The scroll thumb at the top of its track.
    const Gui::VerticalSlider& bar = list.getScrollBar();
    const int thumbMiddle = bar.top() + bar.getThumbTop() - bar.getThumbLength() / 2;
    EXPECT_TRUE(near(pixel((bar.left() + bar.right()) / 2, thumbMiddle), rgb(GuiColors::sliderThumb), 3))
        << "scroll thumb";

    kivtest::expectRendering(target(), "dialog_list", {4, 0.002});
    manager->removeAllChildren();
}

}  // namespace
}  // namespace dialoglistrendertest
