/*
 * Sets up a 40 by 7 panel and reports its class name.
 */
#include "screens/standins/DispatchedWindow.h"

namespace Gui {

DispatchedWindow::DispatchedWindow() : StandInPanel(40.0, 7.0, false) {}

std::string DispatchedWindow::className() const {
    return "DispatchedWindow";
}

}  // namespace Gui
