/*
 * Builds a LegendSubWindow with 30.0 and reports its own class name.
 */
#include "screens/standins/ConRadTurbLegend.h"

namespace Gui {

ConRadTurbLegend::ConRadTurbLegend() : LegendSubWindow(30.0) {}

std::string ConRadTurbLegend::className() const {
    return "ConRadTurbLegend";
}

}  // namespace Gui
