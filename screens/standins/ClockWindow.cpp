/*
 * Sets up a 25 by 11 panel and reports its class name.
 */
#include "screens/standins/ClockWindow.h"

namespace Gui {

ClockWindow::ClockWindow() : StandInPanel(25.0, 11.0, true) {}

std::string ClockWindow::className() const {
    return "ClockWindow";
}

}  // namespace Gui
