/*
 * Draws two symbol rows whose highlights are independent, since the highlight value is read as bit
 * flags: 1 marks lightning, 2 marks hail and 3 marks both.
 */
#include "screens/floating/legends/ConRadIconLegend.h"

#include "screens/floating/legends/LegendTitles.h"

namespace Gui {

ConRadIconLegend::ConRadIconLegend() : LegendSubWindow(legendTitle(3, " - Predicted")) {}

std::string ConRadIconLegend::className() const {
    return "ConRadIconLegend";
}

int ConRadIconLegend::layout() {
    layoutRows(2);
    return mPreferredHeight;
}

void ConRadIconLegend::drawSelf() {
    drawSymbolRow(0, "Lightning", "ConradLightning.png", (getHighlight() & 1) != 0);
    drawSymbolRow(1, "Hail", "ConradHail.png", (getHighlight() & 2) != 0);
}

}  // namespace Gui
