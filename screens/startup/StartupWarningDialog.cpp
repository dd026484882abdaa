/*
 * Builds the warning text, sizes a modal window around it and handles its OK button. The button
 * runs acknowledge, which hides the dialog and asks the claim callback whether the application
 * delegate is still to be called. layout and drawSelf both take their words from text() and wrap
 * them to the same width, so the measured height matches what is printed.
 */
#include "screens/startup/StartupWarningDialog.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"

#include <cmath>

namespace Gui {

StartupWarningDialog::StartupWarningDialog()
    : ModalWindow("Warning"), mOk("OK", makeMainButtonStyle(), [this] { acknowledge(); }) {
    mOk.setRoundCorners(false);
    addChild(&mOk);
}

StartupWarningDialog::~StartupWarningDialog() {
    removeChild(&mOk);
}

std::string StartupWarningDialog::className() const {
    return "StartupWarningDialog";
}

void StartupWarningDialog::acknowledge() {
    hide();
    // With no claim callback set the start-up counts as unclaimed, and the delegate is called.
    const bool claimed = mClaim && mClaim();
    if (!claimed) {
        if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
            delegate->ShowRouteText(false);
        }
    }
}

void StartupWarningDialog::setNotice(std::string notice) {
    mNotice = std::move(notice);
    // Shown with the window manager, before the controller knows what to add.
    if (isVisible()) {
        // A notice changes the wrapped height, so a window already on screen is measured again.
        layout();
    }
}

std::string StartupWarningDialog::settingsResetNotice(const std::string& keptAs) {
    return "Your settings could not be read and were reset to the defaults. The unreadable file is kept as " +
           keptAs + ".\n";
}

std::string StartupWarningDialog::text() const {
    // Appended in place: GCC 12 takes the temporaries of `+` for a bounds fault at -O2.
    std::string result(MESSAGE);
    if (!mNotice.empty()) {
        result += '\n';
        result += mNotice;
    }
    return result;
}

void StartupWarningDialog::drawSelf() {
    mTextStyle.setColor(GuiColors::dlsText);
    mTextStyle.printWrapped(text(), mTextX, mTextY, mWidth - 2 * mMargin);
}

int StartupWarningDialog::layout() {
    layoutTitle();
    const int width = mmToPx(WIDTH_MM);
    const int buttonHeight = mmToPx(ROW_BUTTON_HEIGHT_MM);
    const int textHeight = mTextStyle.getWrappedHeight(text(), width - 2 * mMargin);
    const int titleArea = -getContentTop();
    // With a margin of 5, a title area of 30, a text of 100 and a button of 25 the height is 165.
    // The button row below then gets -165 + 5 + 25 = -135, since y is negative below the top edge.
    setSize(width, 2 * mMargin + titleArea + textHeight + buttonHeight);
    const int preferred = ModalWindow::layout();
    centerInParent();
    mTextX = mMargin;
    mTextY = getContentTop() - mTextStyle.getLineHeight();
    layoutButtonRow({&mOk}, -mHeight + mMargin + buttonHeight);
    return preferred;
}

}  // namespace Gui
