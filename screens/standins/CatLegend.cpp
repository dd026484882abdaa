/*
 * Builds a LegendSubWindow with 30.0 and reports its class name.
 */
#include "screens/standins/CatLegend.h"

namespace Gui {

CatLegend::CatLegend() : LegendSubWindow(30.0) {}

std::string CatLegend::className() const {
    return "CatLegend";
}

}  // namespace Gui
