/*
 * Passes the size arguments 100 and 100 to the panel and names the class.
 */
#include "screens/standins/MapWindow.h"

namespace Gui {

MapWindow::MapWindow() : StandInPanel(100.0, 100.0, true) {}

std::string MapWindow::className() const {
    return "MapWindow";
}

}  // namespace Gui
