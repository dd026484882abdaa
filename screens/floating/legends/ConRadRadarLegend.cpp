/*
 * Draws three colour rows and an image row for areas without coverage. The highlight values 1 to 3
 * mark rows 0 to 2, but the last row answers to 63 and not to 4; other values leave all rows dim.
 */
#include "screens/floating/legends/ConRadRadarLegend.h"

#include "Zava/Graphics/Drawer/NamedColors.h"
#include "screens/floating/legends/LegendTitles.h"

namespace Gui {

ConRadRadarLegend::ConRadRadarLegend() : LegendSubWindow(legendTitle(3, " - Observed")) {}

std::string ConRadRadarLegend::className() const {
    return "ConRadRadarLegend";
}

int ConRadRadarLegend::layout() {
    layoutRows(4);
    return mPreferredHeight;
}

void ConRadRadarLegend::drawSelf() {
    const int value = getHighlight();
    drawColorRow(0, "Stratiform", NamedColors::green, value == 1);
    drawColorRow(1, "Convective", NamedColors::yellow, value == 2);
    drawColorRow(2, "Intense Conv.", NamedColors::red, value == 3);
    drawImageRow(3, "No coverage", "Legend/Radar-NoCoverage.png", value == 63);
}

}  // namespace Gui
