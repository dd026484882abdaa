/*
 * Checks how dialogs, panels and groups queue, size themselves, draw and react to input under one
 * window manager. The fixture builds the manager and then a driver bound to it; tests attach local
 * windows, advance the manager with showNextModal and drawFrame or send presses through the
 * driver, and read flags and geometry back. A managed dialog needs addModal, then show, then
 * showNextModal before it is visible. The y axis points up and a window's position is its top left
 * corner, so content inside a window has negative y values.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/BlackBoxWindow.h"
#include "Zava/Graphics/GUI/Components/ButtonDialog.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/DelayModalWindow.h"
#include "Zava/Graphics/GUI/Components/FixedWindow.h"
#include "Zava/Graphics/GUI/Components/Group.h"
#include "Zava/Graphics/GUI/Components/ModalWindow.h"
#include "Zava/Graphics/GUI/Components/ToolWindow.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "tests/Zava/Graphics/GUI/Components/RecordingWindow.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

/// A 320 x 200 screen.
class DialogTest : public kivtest::GuiTest {
protected:
    DialogTest() : GuiTest(320, 200) {}

    void SetUp() override {
        GuiTest::SetUp();
        // A skip in the base SetUp only ends that function, so it has to be checked here. Both
        // pointers then stay null, and TearDown, which still runs, resets them without effect.
        if (IsSkipped()) {
            return;
        }
        manager = makeManager();
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
    }

    void TearDown() override {
        // The driver was built on a reference to the manager, so it goes first.
        driver.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    /// Whether some pixel of the column x between the rows yLow..yHigh shows the colour.
    bool columnShows(int x, int yLow, int yHigh, const Color& color) {
        // Adding 0.5 rounds to the nearest byte: a channel of 0.5 gives 127.5 + 0.5 = 128, where
        // plain truncation would give 127.
        const std::array<int, 4> wanted = {static_cast<int>(color.r * 255.0f + 0.5f),
                                           static_cast<int>(color.g * 255.0f + 0.5f),
                                           static_cast<int>(color.b * 255.0f + 0.5f), 255};
        for (int y = yLow; y <= yHigh; ++y) {
            std::array<std::uint8_t, 4> actual = pixel(x, y);
            // With alpha forced to 255 on both sides, only red, green and blue decide the match.
            actual[3] = 255;
            if (kivtest::nearColor(actual, wanted, 8)) {
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<kivtest::GuiDriver> driver;
};

// For a managed dialog, show only files a request; showNextModal grants it once no other dialog is
// visible. Hiding does not open the next dialog by itself.
TEST_F(DialogTest, ADialogShownWhileAnotherIsVisibleWaitsUntilTheFirstHides) {
    Gui::ModalWindow first("First");
    Gui::ModalWindow second("Second");
    EXPECT_EQ(first.className(), "ModalWindow");
    EXPECT_FALSE(first.isVisible());
    manager->addModal(&first);
    manager->addModal(&second);
    first.show();
    EXPECT_FALSE(first.isVisible());
    manager->showNextModal();
    EXPECT_TRUE(first.isVisible());
    EXPECT_TRUE(first.isFocused());

    second.show();
    // The first dialog is still visible, so this call must leave the second in the queue.
    manager->showNextModal();
    EXPECT_FALSE(second.isVisible());
    EXPECT_TRUE(manager->isModalQueued(&second));

    manager->setBackdropMode(2);
    first.hide();
    EXPECT_FALSE(first.isVisible());
    // The backdrop goes away with hide itself, before the manager looks for the next dialog.
    EXPECT_FALSE(manager->getModalBackdrop().isVisible());
    manager->showNextModal();
    EXPECT_TRUE(second.isVisible());

    second.hide();
    first.show();
    first.hide();  // hidden before the manager picked it: it never appears
    manager->showNextModal();
    EXPECT_FALSE(first.isVisible());
}

TEST_F(DialogTest, ADialogIsCentredWithItsTopNeverAboveTheScreenLessTheMargin) {
    struct Case {
        int width, height;
        Gui::Point position;
    };
    Gui::ModalWindow dialog("Title");
    manager->addModal(&dialog);
    const int margin = mmToPx(Gui::TitledWindow::MARGIN_MM);
    EXPECT_EQ(dialog.getMargin(), margin);
    // Centring gives x = (320 - width) / 2 and y = 100 + height / 2, so 100 x 50 lands at 110,
    // 125. Height 180 would give 190 and height 500 would give 350; both are capped at 200 -
    // margin. Height 170 stays uncapped at 185, so the table holds for margins from 10 to 15
    // pixels.
    const std::vector<Case> cases = {
        {100, 50, {110, 125}},
        {300, 170, {10, 185}},
        {300, 180, {10, 200 - margin}},
        {100, 500, {110, 200 - margin}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        dialog.setSize(c.width, c.height);
        dialog.centerInParent();
        EXPECT_EQ(dialog.getPosition(), c.position);
    }
    dialog.setSize(100, 50);
    // The last case left the top at the cap. Resizing the dialog and reporting the screen size
    // must bring it back to 125 without a call to centerInParent.
    dialog.screenResized(320, 200);
    EXPECT_EQ(dialog.getPosition(), (Gui::Point{110, 125}));
}

// Rebuilds the expected layout from the millimetre constants and the font's line height, going
// down from the dialog's top edge at y = 0: title block, message lines, button row, bottom margin.
TEST_F(DialogTest, AButtonDialogWithoutTitleGainsAMarginAboveTheMessageAndAboveTheButtons) {
    const int margin = mmToPx(Gui::TitledWindow::MARGIN_MM);
    const int spacing = mmToPx(Gui::ButtonDialog::BUTTON_SPACING_MM);
    const int buttonWidth = mmToPx(Gui::TitledWindow::ROW_BUTTON_WIDTH_MM);
    const int buttonHeight = mmToPx(Gui::TitledWindow::ROW_BUTTON_HEIGHT_MM);
    struct Case {
        std::string title;
        int buttons;
    };
    const std::vector<Case> cases = {{"", 1}, {"Warning", 1}, {"", 3}, {"Warning", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.title << "' " << c.buttons);
        Gui::ButtonDialog dialog;
        EXPECT_EQ(dialog.className(), "ButtonDialog");
        manager->addModal(&dialog);
        dialog.setButtonSize(buttonWidth, buttonHeight);
        dialog.setTitleAndMessage(c.title, "No route\nto the destination");
        for (int i = 0; i < c.buttons; ++i) {
            dialog.addButton(
                "B" + std::to_string(i), [] {}, Gui::makeButtonStyle());
        }
        // Title, message and buttons must all be in place before this call, since the sizes and
        // positions below are its result.
        dialog.layoutIfDirty();
        const int lineHeight = dialog.getTextStyle().getLineHeight();
        const int titleBlock =
            c.title.empty() ? 0
                            : dialog.getTitleStyle().getLineHeight() + 2 * mmToPx(Gui::TitledWindow::TITLE_MARGIN_MM);
        // The message has two lines, and the longer second one sets the width it needs.
        const int messageWidth = dialog.getTextStyle().getTextWidth("to the destination");
        // Above the message: nothing under a title, one margin without; above the buttons: one margin, two without.
        const int above = c.title.empty() ? margin : 0;
        EXPECT_EQ(dialog.getMessageTop(), -titleBlock - above - lineHeight);
        // Without a title this is two text lines plus two margins below the top edge; with one it
        // is the title block, two lines and one margin.
        const int rowTop = -titleBlock - 2 * lineHeight - (c.title.empty() ? 2 * margin : margin);
        EXPECT_EQ(dialog.height(), margin + buttonHeight - rowTop);
        // Three buttons need three widths, two gaps between them and a margin at either end. The
        // dialog takes this width unless the message with its two margins is wider.
        const int rowWidth = spacing * (c.buttons - 1) + 2 * margin + buttonWidth * c.buttons;
        EXPECT_EQ(dialog.width(), std::max(rowWidth, messageWidth + 2 * margin));
        ASSERT_EQ(dialog.getMessageLines().size(), 2u);
        ASSERT_EQ(dialog.getButtons().size(), static_cast<size_t>(c.buttons));
        // The space left of the first button is compared with the space right of the last. One
        // pixel of difference is allowed because an odd remainder cannot be halved.
        const Gui::TextButton& first = *dialog.getButtons().front();
        const Gui::TextButton& last = *dialog.getButtons().back();
        EXPECT_EQ(first.getPosition().y, rowTop);
        EXPECT_EQ(first.width(), buttonWidth);
        // The row is centred in the dialog.
        EXPECT_NEAR(first.getPosition().x, dialog.width() - last.getRightInParent(), 1);
        // The buttons are the dialog's only children here, so removing them must empty the child
        // list too.
        dialog.clearButtons();
        EXPECT_TRUE(dialog.getButtons().empty());
        EXPECT_TRUE(dialog.children().empty());
    }
}

TEST_F(DialogTest, AFixedWindowLeavesAGapInItsOutlineOnlyForATitle) {
    struct Case {
        std::string title;
        bool gap;
    };
    for (const Case& c : std::vector<Case>{{"", false}, {"Weather", true}}) {
        SCOPED_TRACE(c.title);
        Gui::FixedWindow panel(c.title);
        EXPECT_EQ(panel.className(), "FixedWindow");
        panel.setBorderVisible(true);
        panel.setPosition(10, 190);
        panel.setSize(300, 150);
        manager->addChild(&panel);
        drawFrame(*manager);
        const int border = mmToPx(Gui::FixedWindow::BORDER_MM);
        const int lineHeight = panel.getTextStyle().getLineHeight();
        // The top outline runs half a text line below the inner side of the border, level with the
        // middle of the title. Scanning from 3 pixels below to 2 above absorbs rounding.
        const int edge = 190 - border - lineHeight / 2;
        // One pixel past the half margin, where a title would interrupt the outline.
        const int gapX = 10 + border + panel.getHalfMargin() + 1;
        EXPECT_EQ(columnShows(gapX, edge - 3, edge + 2, GuiColors::dlsElementBorder), !c.gap);
        // Further right, past any title, the outline is whole.
        EXPECT_TRUE(columnShows(280, edge - 3, edge + 2, GuiColors::dlsElementBorder));
        EXPECT_EQ(panel.titleWidth(), panel.getTextStyle().getTextWidth(c.title) + 2 * panel.getBorderPlusMargin());
        // The panel dies at the end of this iteration while the manager lives on, so it has to be
        // detached first.
        manager->removeChild(&panel);
    }
}

// The backdrop takes its 60 x 60 size from the holder, which covers x 20 to 80 and y 90 to 150.
// The press at 250, 20 lies far outside that but inside the window below, which must not receive
// it.
TEST_F(DialogTest, ABackdropTakesAPressOutsideItsDrawnRectangle) {
    RecordingWindow below("Below");
    below.setPosition(0, 200);
    below.setSize(320, 200);
    manager->addChild(&below);
    Gui::Window holder;
    holder.setPosition(20, 150);
    holder.setSize(60, 60);
    manager->addChild(&holder);
    Gui::BlackBoxWindow backdrop;
    backdrop.setDrawUpward(false);
    int clicks = 0;
    backdrop.setClickAction([&clicks] { ++clicks; });
    holder.addChild(&backdrop);
    drawFrame(*manager);
    EXPECT_EQ(backdrop.width(), 60);
    EXPECT_EQ(backdrop.height(), 60);

    EXPECT_TRUE(driver->press(250, 20).handled);
    EXPECT_EQ(below.presses, 0);
    EXPECT_TRUE(driver->release(250, 20).handled);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(driver->wheel(1.0));
    holder.removeChild(&backdrop);
}

TEST_F(DialogTest, ADelayWindowClosesHalfASecondAfterItAppeared) {
    Gui::DelayModalWindow notice;
    EXPECT_EQ(notice.className(), "DelayModalWindow");
    manager->addModal(&notice);
    notice.setSize(100, 40);
    notice.show();
    drawFrame(*manager, 0.3);  // queued, not yet visible: no time counts
    EXPECT_EQ(notice.getShownSeconds(), 0.0);
    manager->showNextModal();
    ASSERT_TRUE(notice.isVisible());
    // 0.25 + 0.2 = 0.45 s is still under the half second; the next 0.05 s reaches it and closes
    // the window.
    drawFrame(*manager, 0.25);
    drawFrame(*manager, 0.2);
    EXPECT_TRUE(notice.isVisible());
    drawFrame(*manager, 0.05);
    EXPECT_FALSE(notice.isVisible());

    notice.show();  // counts afresh
    manager->showNextModal();
    // If the earlier 0.5 s still counted, these 0.4 s would close the window at once.
    drawFrame(*manager, 0.4);
    EXPECT_TRUE(notice.isVisible());
    notice.hide();
    drawFrame(*manager, 1.0);
    EXPECT_FALSE(notice.isVisible());
}

TEST_F(DialogTest, AToolWindowTakesTheFocusAndItsCloseButtonHidesIt) {
    Gui::ToolWindow tool;
    EXPECT_EQ(tool.getTitle(), "Tool");
    EXPECT_FALSE(tool.isVisible());
    std::vector<bool> told;
    tool.setOnVisibilityChanged([&told](bool visible) { told.push_back(visible); });
    tool.setPosition(20, 180);
    tool.setSize(200, 150);
    manager->addChild(&tool);
    Gui::TextButton& close = tool.getCloseButton();
    EXPECT_EQ(close.getText(), "Close");
    // The tool's corner is at 20, 180, so the button covers x 30 to 110 and y 50 to 80 on the
    // screen, and the click at 60, 65 hits it.
    close.setPosition(10, -100);
    close.setSize(80, 30);
    tool.show();
    // The second show changes nothing, so the callback must not report true twice.
    tool.show();
    EXPECT_TRUE(tool.isFocused());
    drawFrame(*manager);
    driver->click(60, 65);
    EXPECT_FALSE(tool.isVisible());
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

TEST_F(DialogTest, AGroupPlacesItsTitleInsideItsFrameWhenFramed) {
    Gui::Group group("Layers");
    EXPECT_EQ(group.className(), "Group");
    group.setSize(200, 100);
    group.layoutIfDirty();
    const int margin = group.getMargin();
    const int lineHeight = group.getTextStyle().getLineHeight();
    EXPECT_EQ(group.getTitlePosition(), (Gui::Point{margin, -lineHeight}));
    // The frame moves the title right by one more margin but leaves its height alone; the content
    // starts two margins below the title line.
    group.setFrameVisible(true);
    group.layoutIfDirty();
    EXPECT_EQ(group.getTitlePosition(), (Gui::Point{2 * margin, -lineHeight}));
    EXPECT_EQ(group.getContentTop(), -lineHeight - 2 * margin);
}

}  // namespace
