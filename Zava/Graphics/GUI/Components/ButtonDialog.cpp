/*
 * Shows a title, message lines and a row of buttons, and derives its own size from them. The
 * setters only store values and mark the layout dirty; layout() then splits and measures the
 * message, sizes the window and places the buttons, leaving the lines and their top for
 * drawSelf(). Buttons are owned here and also registered as children, so both lists must change
 * together.
 */
#include "Zava/Graphics/GUI/Components/ButtonDialog.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"

#include <algorithm>
#include <sstream>

namespace Gui {

ButtonDialog::ButtonDialog() : ModalWindow("") {}

ButtonDialog::~ButtonDialog() {
    // Members are destroyed before the base class, so the buttons leave the child list here, while
    // they still exist.
    clearButtons();
}

std::string ButtonDialog::className() const {
    return "ButtonDialog";
}

void ButtonDialog::setTitleAndMessage(const std::string& title, const std::string& message) {
    setTitle(title);
    mMessage = message;
    mLayoutDirty = true;
}

TextButton& ButtonDialog::addButton(const std::string& label, std::function<void()> onClick, const ButtonStyle& style) {
    auto button = std::make_unique<TextButton>(label, style, std::move(onClick));
    button->setRoundCorners(false);
    addChild(button.get());
    mButtons.push_back(std::move(button));
    mLayoutDirty = true;
    // The reference survives later additions, since the vector moves only the pointers;
    // clearButtons() ends its life.
    return *mButtons.back();
}

void ButtonDialog::clearButtons() {
    for (const auto& button : mButtons) {
        removeChild(button.get());
    }
    mButtons.clear();
    mLayoutDirty = true;
}

void ButtonDialog::setButtonSize(int width, int height) {
    mButtonWidth = width;
    mButtonHeight = height;
    mLayoutDirty = true;
}

void ButtonDialog::drawSelf() {
    mTextStyle.setColor(GuiColors::dlsText);
    const int lineHeight = mTextStyle.getLineHeight();
    for (size_t i = 0; i < mMessageLines.size(); ++i) {
        const std::string& line = mMessageLines[i];
        mTextStyle.print(line, (mWidth - mTextStyle.getTextWidth(line)) / 2,
                         mMessageTop - lineHeight * static_cast<int>(i));
    }
}

int ButtonDialog::layout() {
    layoutTitle();
    const bool titled = !getTitle().empty();
    mMessageLines.clear();
    std::istringstream lines(mMessage);
    // An empty message yields no lines; blank lines between others are kept and take up height.
    for (std::string line; std::getline(lines, line);) {
        mMessageLines.push_back(line);
    }
    int widest = 0;
    for (const std::string& line : mMessageLines) {
        widest = std::max(widest, mTextStyle.getTextWidth(line));
    }
    const int lineHeight = mTextStyle.getLineHeight();
    const int count = static_cast<int>(mButtons.size());
    // y falls downward. With the content top at -20, two lines of 10, a margin of 5 and a title,
    // the row starts at -45; buttons 30 high then make the height 5 + 30 + 45 = 80. Without a
    // title a second margin goes above the message.
    const int rowTop =
        getContentTop() - static_cast<int>(mMessageLines.size()) * lineHeight - (titled ? mMargin : 2 * mMargin);
    // Three buttons of 80 with gaps of 24 and margins of 10 need 48 + 20 + 240 = 308 pixels.
    const int rowWidth = count == 0 ? 0 : mmToPx(BUTTON_SPACING_MM) * (count - 1) + 2 * mMargin + mButtonWidth * count;
    const int width = std::max(rowWidth, widest + 2 * mMargin);
    const int height = (count > 0 ? mMargin + mButtonHeight : 0) - rowTop;
    mMessageTop = getContentTop() - (titled ? 0 : mMargin) - lineHeight;
    setSize(width, height);
    const int preferred = ModalWindow::layout();
    centerInParent();
    std::vector<Window*> buttons;
    for (const auto& button : mButtons) {
        buttons.push_back(button.get());
    }
    layoutButtonRow(buttons, rowTop);
    return preferred;
}

}  // namespace Gui
