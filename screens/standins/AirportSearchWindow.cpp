#include "screens/standins/AirportSearchWindow.h"

namespace Gui {

AirportSearchWindow::AirportSearchWindow() : StandInPanel(60.0, 12.0, true) {}

std::string AirportSearchWindow::className() const {
    return "AirportSearchWindow";
}

}  // namespace Gui
