/*
 * Stacks the information text, a separator line and the contacts above a row of two buttons, and
 * sizes the window around them. layout() rebuilds both texts before measuring, because the
 * window's size and the positions below the title depend on them. show() marks the layout dirty so
 * that the texts are made anew, and layout() stores the separator's coordinates for drawSelf().
 * Both buttons end in hide().
 */
#include "screens/dialogs/AboutDialog.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <algorithm>

namespace Gui {

namespace {

using zuz::modules::DRAW;

constexpr double BUTTON_HEIGHT_MM = 8.18;

}  // namespace

AboutDialog::AboutDialog()
    : ModalWindow("About Aurivel"),
      mClose("Close", makeButtonStyle(), [this] { hide(); }),
      mReport("Report Issue", makeMainButtonStyle(), [this] {
          // Calling an empty std::function throws, hence the test. The action runs while the
          // dialog is still up.
          if (mReportAction) {
              mReportAction();
          }
          hide();
      }) {
    mClose.setRoundCorners(false);
    mReport.setRoundCorners(false);
    mSeparator.setColor(GuiColors::modalDialogBorder);
    addChild(&mClose);
    addChild(&mReport);
    addChild(&mInfo);
    addChild(&mContacts);
}

std::string AboutDialog::className() const {
    return "AboutDialog";
}

void AboutDialog::show() {
    markLayoutDirty();
    ModalWindow::show();
    ZUZ_LOG(zuz::LOG_INFO, DRAW, "AboutDialog shown.");
}

void AboutDialog::hide() {
    ModalWindow::hide();
    ZUZ_LOG(zuz::LOG_INFO, DRAW, "AboutDialog hiden.");
}

int AboutDialog::layout() {
    layoutTitle();
    mInfo.rebuild();
    mContacts.rebuild();

    const int textWidth = std::max(mInfo.width(), mContacts.width());
    // The added margin is the gap between the two texts, which the separator halves.
    const int textHeight = mInfo.height() + mContacts.height() + mMargin;
    const int buttonHeight = mmToPx(BUTTON_HEIGHT_MM);
    const int contentTop = getContentTop();
    // The button row too: without contacts the texts alone would leave the buttons sticking out.
    const int buttonsWidth = 2 * mmToPx(ROW_BUTTON_WIDTH_MM) + mmToPx(ROW_SPACING_MM) + 2 * mMargin;
    const int width = std::max({getTitleStyle().getTextWidth(getTitle()) + 4 * mMargin, textWidth + 2 * mMargin,
                                buttonsWidth});
    // y runs downwards from 0 into negative values. With a content top of -40, margin 10, half
    // margin 5, texts 50 and 60 high and buttons 30 high, the height is 20 + 40 + 30 + 120 = 210.
    // The separator lies at -95, the contacts span -100 to -160 and the button row starts at -170,
    // leaving one margin below it.
    const int height = 2 * mMargin - contentTop + buttonHeight + textHeight;
    mSeparatorY = contentTop - mHalfMargin - mInfo.height();

    setSize(width, height);
    const int preferred = ModalWindow::layout();
    centerInParent();

    mInfo.setPosition(mMargin, contentTop);
    mContacts.setPosition(mMargin, mSeparatorY - mHalfMargin);
    layoutButtonRow({&mReport, &mClose}, mMargin + buttonHeight - height);
    mSeparator.storeFourCoordinates(mMargin, mSeparatorY, mWidth - mMargin, mSeparatorY);
    return preferred;
}

// The separator is no child window, so it is drawn here, after its shader has been selected.
void AboutDialog::drawSelf() {
    if (glState == nullptr) {
        return;
    }
    glState->usePlainColorShader();
    mSeparator.draw();
}

}  // namespace Gui
