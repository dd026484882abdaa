/*
 * Sets up a 40 by 16 panel and reports its class name.
 */
#include "screens/standins/DataRecencyWindow.h"

namespace Gui {

DataRecencyWindow::DataRecencyWindow() : StandInPanel(40.0, 16.0, true) {}

std::string DataRecencyWindow::className() const {
    return "DataRecencyWindow";
}

}  // namespace Gui
