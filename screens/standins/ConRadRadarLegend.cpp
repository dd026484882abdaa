/*
 * Builds a LegendSubWindow with 30.0 and reports its own class name.
 */
#include "screens/standins/ConRadRadarLegend.h"

namespace Gui {

ConRadRadarLegend::ConRadRadarLegend() : LegendSubWindow(30.0) {}

std::string ConRadRadarLegend::className() const {
    return "ConRadRadarLegend";
}

}  // namespace Gui
