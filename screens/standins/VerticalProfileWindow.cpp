/*
 * Draws a labelled panel on top of FlickWindow, starting at 100 by 45 mm, and keeps the manager
 * pointer for its getter.
 */
#include "screens/standins/VerticalProfileWindow.h"

#include "Zava/Graphics/Drawer/MmToPx.h"

namespace Gui {

VerticalProfileWindow::VerticalProfileWindow(VerticalProfileManager* manager) {
    mManager = manager;
    setSize(mmToPx(100.0), mmToPx(45.0));
    mPreferredHeight = mHeight;
}

std::string VerticalProfileWindow::className() const {
    return "VerticalProfileWindow";
}

void VerticalProfileWindow::rescale() {
    FlickWindow::rescale();
    // Only the height is taken again from millimetres; this code leaves the width alone.
    mPreferredHeight = mmToPx(45.0);
    setHeight(mPreferredHeight);
}

void VerticalProfileWindow::drawSelf() {
    mPainter.draw(className(), mWidth, mHeight);
}

}  // namespace Gui
