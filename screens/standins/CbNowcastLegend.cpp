/*
 * Builds a LegendSubWindow with 20.0; set replaces its three values together, and they are kept as
 * given.
 */
#include "screens/standins/CbNowcastLegend.h"

namespace Gui {

CbNowcastLegend::CbNowcastLegend() : LegendSubWindow(20.0) {}

std::string CbNowcastLegend::className() const {
    return "CbNowcastLegend";
}

void CbNowcastLegend::set(bool flag, int first, int second) {
    mFlag = flag;
    mFirst = first;
    mSecond = second;
}

}  // namespace Gui
