/*
 * Passes the size arguments 9 and 9 to the panel and names the class.
 */
#include "screens/standins/MapCenterButton.h"

namespace Gui {

MapCenterButton::MapCenterButton() : StandInPanel(9.0, 9.0, true) {}

std::string MapCenterButton::className() const {
    return "MapCenterButton";
}

}  // namespace Gui
