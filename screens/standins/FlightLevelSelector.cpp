/*
 * Sets up a 14 by 30 panel and reports its own class name.
 */
#include "screens/standins/FlightLevelSelector.h"

namespace Gui {

FlightLevelSelector::FlightLevelSelector() : StandInPanel(14.0, 30.0, true) {}

std::string FlightLevelSelector::className() const {
    return "FlightLevelSelector";
}

}  // namespace Gui
