/*
 * Draws three echo strengths as colour rows and an image row for missing coverage. Values 1 to 3
 * mark the rows from the top, 63 marks the last one, and others, such as 0 or 4, mark none.
 */
#include "screens/floating/legends/RadarLegend.h"

#include "Zava/Graphics/Drawer/NamedColors.h"
#include "screens/floating/legends/LegendTitles.h"

namespace Gui {

RadarLegend::RadarLegend() : LegendSubWindow(legendTitle(0)) {}

std::string RadarLegend::className() const {
    return "RadarLegend";
}

int RadarLegend::layout() {
    layoutRows(4);
    return mPreferredHeight;
}

void RadarLegend::drawSelf() {
    const int value = getHighlight();
    drawColorRow(0, "Light", NamedColors::green, value == 1);
    drawColorRow(1, "Moderate", NamedColors::yellow, value == 2);
    drawColorRow(2, "Severe", NamedColors::red, value == 3);
    drawImageRow(3, "No coverage", "Legend/Radar-NoCoverage.png", value == 63);
}

}  // namespace Gui
