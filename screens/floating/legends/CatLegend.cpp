/*
 * Draws a left-aligned heading in row 0 and three labelled images below it. Because of the heading
 * the highlight value equals the row number, so 2 marks "Medium" and 0 marks none.
 */
#include "screens/floating/legends/CatLegend.h"

#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "screens/floating/legends/LegendTitles.h"

namespace Gui {

CatLegend::CatLegend() : CatLegend(legendTitle(8)) {}

CatLegend::CatLegend(const std::string& title) : LegendSubWindow(title) {}

std::string CatLegend::className() const {
    return "CatLegend";
}

int CatLegend::layout() {
    // Three classes plus the heading.
    layoutRows(4);
    return mPreferredHeight;
}

void CatLegend::drawSelf() {
    // drawLabel() changes the colour of the shared text style, so the heading sets its own.
    mTextStyle.setColor(GuiColors::dlsText);
    mTextStyle.print("Mod-Sev potential:", getBorder() + mMargin, rowY(0));
    const int value = getHighlight();
    drawImageRow(1, "Low", "Legend/Cat-Low.png", value == 1);
    drawImageRow(2, "Medium", "Legend/Cat-Medium.png", value == 2);
    drawImageRow(3, "High", "Legend/Cat-High.png", value == 3);
}

}  // namespace Gui
