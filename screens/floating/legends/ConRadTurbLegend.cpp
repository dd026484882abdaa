/*
 * Reuses the rows, layout and drawing of CatLegend and changes just the title and class name.
 */
#include "screens/floating/legends/ConRadTurbLegend.h"

#include "screens/floating/legends/LegendTitles.h"

namespace Gui {

ConRadTurbLegend::ConRadTurbLegend() : CatLegend(legendTitle(3, " Turb")) {}

std::string ConRadTurbLegend::className() const {
    return "ConRadTurbLegend";
}

}  // namespace Gui
