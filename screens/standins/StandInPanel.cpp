/*
 * Keeps a panel's size in millimetres and derives its pixel size and preferred height from it, at
 * construction and on rescale.
 */
#include "screens/standins/StandInPanel.h"

#include "Zava/Graphics/Drawer/MmToPx.h"

namespace Gui {

StandInPanel::StandInPanel(double widthMm, double heightMm, bool visible) : mWidthMm(widthMm), mHeightMm(heightMm) {
    setSize(mmToPx(mWidthMm), mmToPx(mHeightMm));
    // Read after setSize, so that it matches the new pixel height.
    mPreferredHeight = mHeight;
    mVisible = visible;
}

void StandInPanel::rescale() {
    Window::rescale();
    setSize(mmToPx(mWidthMm), mmToPx(mHeightMm));
    mPreferredHeight = mHeight;
}

void StandInPanel::drawSelf() {
    if (mPanelDrawn) {
        // className is virtual, so the label names the derived window.
        mPainter.draw(className(), mWidth, mHeight);
    }
}

}  // namespace Gui
