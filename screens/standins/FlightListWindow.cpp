/*
 * Sets up a 70 by 100 panel and reports its class name.
 */
#include "screens/standins/FlightListWindow.h"

namespace Gui {

FlightListWindow::FlightListWindow() : StandInPanel(70.0, 100.0, true) {}

std::string FlightListWindow::className() const {
    return "FlightListWindow";
}

}  // namespace Gui
