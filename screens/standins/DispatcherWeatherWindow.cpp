/*
 * Sets up a 60 by 100 panel that keeps the given controller pointer, and offers the same measures,
 * converted to pixels, as preferred size.
 */
#include "screens/standins/DispatcherWeatherWindow.h"

#include "Zava/Graphics/Drawer/MmToPx.h"

namespace Gui {

DispatcherWeatherWindow::DispatcherWeatherWindow(DispatcherController* controller) : StandInPanel(60.0, 100.0, true) {
    mController = controller;
}

std::string DispatcherWeatherWindow::className() const {
    return "DispatcherWeatherWindow";
}

Size DispatcherWeatherWindow::getPreferredSize() const {
    return {mmToPx(60.0), mmToPx(100.0)};
}

}  // namespace Gui
