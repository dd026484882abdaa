/*
 * Draws a single image row that is highlighted whatever value setHighlight() has stored, since
 * drawSelf() never reads it.
 */
#include "screens/floating/legends/IcingLegend.h"

#include "screens/floating/legends/LegendTitles.h"

namespace Gui {

IcingLegend::IcingLegend() : LegendSubWindow(legendTitle(9)) {}

std::string IcingLegend::className() const {
    return "IcingLegend";
}

int IcingLegend::layout() {
    layoutRows(1);
    return mPreferredHeight;
}

void IcingLegend::drawSelf() {
    drawImageRow(0, "Mod-Sev", "Legend/Icing.png", true);
}

}  // namespace Gui
