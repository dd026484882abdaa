/*
 * Shows a device name on a framed row and runs a callback when the row is clicked. drawSelf()
 * paints only the background; the highlight is kept in step with the row's size by layout(), but
 * AidSelectionWindow::draw() has to call drawHighlight().
 */
#include "screens/dialogs/AidSelectionButton.h"

#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"

namespace Gui {

AidSelectionButton::AidSelectionButton(const std::string& deviceName, std::function<void()> onClick)
    : mOnClick(std::move(onClick)), mLabel(deviceName) {
    mLabel.setAlignment(0, 1);
    mBackground.setColors(GuiColors::aidSelectButtonBackground, GuiColors::dlsText);
    mBackground.setBorder(1.0, 0);
    mBackground.setRoundedCorners(false);
    mHighlight.setColor(GuiColors::dlsBlue);
    mHighlight.setLineWidth(2.0);
    mHighlight.setFilled(false);
    mHighlight.setRoundedCorners(false);
    addChild(&mLabel);
}

AidSelectionButton::~AidSelectionButton() {
    // The label is a member and dies before the base class does, so it is detached while it still
    // exists.
    removeChild(&mLabel);
}

std::string AidSelectionButton::className() const {
    return "AidSelectionButton";
}

void AidSelectionButton::drawSelf() {
    mBackground.draw();
}

void AidSelectionButton::drawHighlight() const {
    mHighlight.draw();
}

void AidSelectionButton::onClick([[maybe_unused]] PointerEvent& event) {
    if (mEnabled && mOnClick) {
        mOnClick();
    }
}

int AidSelectionButton::getPreferredWidth() const {
    // Matches the insets in layout(): with text 100 wide and a margin of 5 this gives 120, and the
    // label sits at 10 with exactly 100 left.
    return mLabel.getTextWidth() + 4 * mMargin;
}

int AidSelectionButton::layout() {
    const int preferred = MouseOverWindow::layout();
    mBackground.setPosition(0, 0);
    mBackground.setSize(mWidth, mHeight);
    mHighlight.setPosition(0, 0);
    mHighlight.setSize(mWidth, mHeight);
    mLabel.setPosition(2 * mMargin, 0);
    mLabel.setSize(mWidth - 4 * mMargin, mHeight);
    return preferred;
}

}  // namespace Gui
