/*
 * Draws one colour row and, over its bar, three lightning icons side by side. Any highlight value
 * other than 0 marks the row. Without the icon texture the label and bar remain.
 */
#include "screens/floating/legends/LightningLegend.h"

#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "screens/floating/legends/LegendTitles.h"

namespace Gui {

LightningLegend::LightningLegend() : LegendSubWindow(legendTitle(2)) {}

std::string LightningLegend::className() const {
    return "LightningLegend";
}

int LightningLegend::layout() {
    layoutRows(1);
    return mPreferredHeight;
}

void LightningLegend::drawSelf() {
    drawColorRow(0, "Observed", MapColors::lightning, getHighlight() != 0);
    if (const unsigned int texture = legendTexture("Lightning.png")) {
        const int size = getRowHeight();
        const int x = 2 * mMargin + getLabelColumn();
        for (int icon = 0; icon < 3; ++icon) {
            // With a row height of 20 the icons start at x, x + 20 and x + 40; the bar is drawn
            // first so that they lie on top.
            drawFilledRect(texture, x + icon * size, rowY(0), size, -size, NamedColors::white);
        }
    }
}

}  // namespace Gui
