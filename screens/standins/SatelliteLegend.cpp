/*
 * Passes 30.0 to LegendSubWindow and reports its own class name.
 */
#include "screens/standins/SatelliteLegend.h"

namespace Gui {

SatelliteLegend::SatelliteLegend() : LegendSubWindow(30.0) {}

std::string SatelliteLegend::className() const {
    return "SatelliteLegend";
}

}  // namespace Gui
