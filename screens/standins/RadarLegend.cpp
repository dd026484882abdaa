/*
 * Passes 30.0 to LegendSubWindow and reports its own class name.
 */
#include "screens/standins/RadarLegend.h"

namespace Gui {

RadarLegend::RadarLegend() : LegendSubWindow(30.0) {}

std::string RadarLegend::className() const {
    return "RadarLegend";
}

}  // namespace Gui
