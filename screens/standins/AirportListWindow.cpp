/*
 * Draws a placeholder, labelled with the class name, in a FlickWindow that starts at 60 by 100 mm.
 */
#include "screens/standins/AirportListWindow.h"

#include "Zava/Graphics/Drawer/MmToPx.h"

namespace Gui {

AirportListWindow::AirportListWindow() {
    setSize(mmToPx(60.0), mmToPx(100.0));
}

std::string AirportListWindow::className() const {
    return "AirportListWindow";
}

void AirportListWindow::rescale() {
    FlickWindow::rescale();
    // Pixel sizes depend on the scale, so the 60 mm width is converted again.
    setWidth(mmToPx(60.0));
}

void AirportListWindow::drawSelf() {
    mPainter.draw(className(), mWidth, mHeight);
}

}  // namespace Gui
