/*
 * Works from the title down: the title is laid out before the content top is read, and the window
 * gets its size before the button row is placed.
 */
#include "screens/uplink/ProfileConfirmLayout.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/TitledWindow.h"

#include <algorithm>

namespace Gui {

void layoutProfileConfirmation(TitledWindow& dialog, Window& cancel, Window& confirm) {
    dialog.layoutTitle();
    const int m = dialog.getMargin();
    const int top = dialog.getContentTop();
    // Margins of 5 and buttons of 100 give at least 15 + 200 = 215.
    const int width = std::max(dialog.getTitleStyle().getTextWidth(dialog.getTitle()) + 2 * m,
                               3 * m + 2 * mmToPx(TitledWindow::ROW_BUTTON_WIDTH_MM));
    dialog.Window::setSize(width, mmToPx(TitledWindow::ROW_BUTTON_HEIGHT_MM) + 2 * m - top);
    dialog.layoutButtonRow({&cancel, &confirm}, top - m);
}

}  // namespace Gui
