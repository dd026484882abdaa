/*
 * Draws three image rows, one for each band of top levels. There is no heading, so the highlight
 * value is the row number plus one: 1 marks row 0, and 0 marks none.
 */
#include "screens/floating/legends/CbTopsLegend.h"

#include "screens/floating/legends/LegendTitles.h"

namespace Gui {

CbTopsLegend::CbTopsLegend() : LegendSubWindow(legendTitle(7)) {}

std::string CbTopsLegend::className() const {
    return "CbTopsLegend";
}

int CbTopsLegend::layout() {
    layoutRows(3);
    return mPreferredHeight;
}

void CbTopsLegend::drawSelf() {
    const int value = getHighlight();
    drawImageRow(0, "FL210 - FL300", "Legend/CbTops-210-300.png", value == 1);
    drawImageRow(1, "FL310 - FL400", "Legend/CbTops-310-400.png", value == 2);
    drawImageRow(2, "FL410+", "Legend/CbTops-410plus.png", value == 3);
}

}  // namespace Gui
