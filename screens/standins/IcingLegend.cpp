/*
 * Supplies a height of 30 mm and the class name to the legend base.
 */
#include "screens/standins/IcingLegend.h"

namespace Gui {

IcingLegend::IcingLegend() : LegendSubWindow(30.0) {}

std::string IcingLegend::className() const {
    return "IcingLegend";
}

}  // namespace Gui
