/*
 * Keeps a dialog's size in millimetres and converts it to pixels at construction and again on
 * every rescale, so it follows the display scale.
 */
#include "screens/standins/StandInDialog.h"

#include "Zava/Graphics/Drawer/MmToPx.h"

namespace Gui {

StandInDialog::StandInDialog(const std::string& title, double widthMm, double heightMm)
    : ModalWindow(title), mWidthMm(widthMm), mHeightMm(heightMm) {
    setSize(mmToPx(mWidthMm), mmToPx(mHeightMm));
}

void StandInDialog::rescale() {
    ModalWindow::rescale();
    setSize(mmToPx(mWidthMm), mmToPx(mHeightMm));
}

int StandInDialog::preferredWidth() const {
    return mmToPx(mWidthMm);
}

void StandInDialog::requestFlightSelection(bool selecting) {
    if (mVisibilityCallback) {
        mVisibilityCallback(selecting);
    }
}

// The offset is negative, downwards: with a height of 500, a margin of 10 and a row of 40 pixels
// it is -450, which leaves 10 pixels below the buttons.
void StandInDialog::layoutBottomButtons(const std::vector<Window*>& buttons) {
    // Rows are placed by their top edge, measured down from the dialog's top.
    layoutButtonRow(buttons, mmToPx(MARGIN_MM) + mmToPx(ROW_BUTTON_HEIGHT_MM) - mHeight);
}

}  // namespace Gui
