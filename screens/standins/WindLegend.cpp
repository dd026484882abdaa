/*
 * Gives the base legend window its fixed size argument and class name.
 */
#include "screens/standins/WindLegend.h"

namespace Gui {

WindLegend::WindLegend() : LegendSubWindow(30.0) {}

std::string WindLegend::className() const {
    return "WindLegend";
}

}  // namespace Gui
