/*
 * Builds a LegendSubWindow with 30.0 and reports its class name.
 */
#include "screens/standins/CbTopsLegend.h"

namespace Gui {

CbTopsLegend::CbTopsLegend() : LegendSubWindow(30.0) {}

std::string CbTopsLegend::className() const {
    return "CbTopsLegend";
}

}  // namespace Gui
