/*
 * Builds a LegendSubWindow with 30.0 and reports its own class name.
 */
#include "screens/standins/ConRadIconLegend.h"

namespace Gui {

ConRadIconLegend::ConRadIconLegend() : LegendSubWindow(30.0) {}

std::string ConRadIconLegend::className() const {
    return "ConRadIconLegend";
}

}  // namespace Gui
