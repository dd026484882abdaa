/*
 * Supplies a height of 30 mm and the class name to the legend base.
 */
#include "screens/standins/LightningLegend.h"

namespace Gui {

LightningLegend::LightningLegend() : LegendSubWindow(30.0) {}

std::string LightningLegend::className() const {
    return "LightningLegend";
}

}  // namespace Gui
