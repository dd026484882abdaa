/*
 * Measures and draws the rows that the product legends are made of. A legend's layout() calls
 * layoutRows(), which measures the text and margins, sizes the window for its rows and lays out
 * the base again. The draw helpers then place labels, bars and images from those stored measures,
 * so a layout must come before the first draw. Within the legend y grows upwards, and rows go down
 * from the content top.
 */
#include "screens/floating/legends/LegendSubWindow.h"

#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/Utils/SymbolManager.h"

#include <algorithm>

namespace Gui {

unsigned int legendTexture(const std::string& image) {
    const int texture = SymbolManager::instance().getSymbol(image).texture;
    // Ids of 0 or less become 0, which the callers test to leave out the picture and keep the
    // label.
    return texture > 0 ? static_cast<unsigned int>(texture) : 0U;
}

LegendSubWindow::LegendSubWindow(const std::string& title) : FixedWindow(title) {
    mMarker.setColor(GuiColors::dlsBlue);
    mMarker.setFilled(true);
    mMarker.setRoundedCorners(true);
}

std::string LegendSubWindow::className() const {
    return "LegendSubWindow";
}

void LegendSubWindow::setHighlight(int value) {
    mHighlight = value;
}

int LegendSubWindow::layout() {
    const int preferred = FixedWindow::layout();
    const int border = getBorder();
    mMarkerSize = mmToPx(MARKER_MM);
    mMarker.setSize(mMarkerSize, mMarkerSize);
    // A radius of half the side makes the marker a circle.
    mMarker.setCornerRadius(mMarkerSize / 2.0);
    // Leaves room for the marker left of the widest label, whose marker then starts exactly at
    // border plus margin.
    mLabelColumn = mTextStyle.getTextWidth(WIDEST_LABEL) + 2 * mMargin + border + mMarkerSize;
    mLegendWidth = mmToPx(LEGEND_WIDTH_MM) + mLabelColumn;
    // With a content top of -30, a margin of 4 and a border of 2 this is 36, so four rows of 20
    // give a height of 116. The last row's lower edge is at -110, which leaves margin plus border
    // below it.
    mExtraHeight = mMargin - getContentTop() + border;
    mRowHeight = mTextStyle.getLineHeight();
    mFirstRowY = getContentTop() - mRowHeight;
    // At least one pixel, as 0.3 mm can round to 0 and the rows would then touch.
    mRowGap = std::max(1, mmToPx(ROW_GAP_MM));
    return preferred;
}

void LegendSubWindow::layoutRows(int rowCount) {
    // The qualified call is essential: a virtual call would reach the legend's own layout(), which
    // calls layoutRows() again without end.
    LegendSubWindow::layout();
    setRowsHeight(rowCount * mRowHeight);
}

void LegendSubWindow::setRowsHeight(int height) {
    mRowsHeight = height;
    setSize(mLegendWidth, mExtraHeight + height);
    mPreferredHeight = mHeight;
    // The base is laid out a second time because the size has changed since the first.
    FixedWindow::layout();
}

void LegendSubWindow::drawLabel(int y, const std::string& text, bool highlighted) {
    const int textWidth = mTextStyle.getTextWidth(text);
    if (highlighted) {
        mMarker.setTexture(getWhiteTexture());
        // The text ends at the label column and the marker stands one margin to its left, so
        // markers of shorter labels move right.
        mMarker.setPosition(mLabelColumn - mMargin - textWidth - mMarkerSize,
                            mMarkerSize / 2 + mTextStyle.getLineHeight() / 2 + y);
        mMarker.draw();
    }
    mTextStyle.setColor(highlighted ? GuiColors::dlsText : GuiColors::dlsTextDisabled);
    mTextStyle.print(text, mLabelColumn - textWidth, y);
}

void LegendSubWindow::drawColorRow(int row, const std::string& text, const Color& color, bool highlighted) {
    const int y = rowY(row);
    drawLabel(y, text, highlighted);
    const int left = mLabelColumn + mMargin;
    const int right = mWidth - getBorder() - mMargin;
    // The bar ends at the row's lower edge and stays one gap short of the upper one, which
    // separates neighbouring rows.
    drawFilledRect(getWhiteTexture(), left, y + mRowHeight - mRowGap, right - left, mRowHeight - mRowGap, color);
}

void LegendSubWindow::drawImageRow(int row, const std::string& text, const std::string& image, bool highlighted) {
    const int y = rowY(row);
    drawLabel(y, text, highlighted);
    if (const unsigned int texture = legendTexture(image)) {
        // The negative height turns the downward image rows upright over the row.
        drawFilledRect(texture, mLabelColumn + mMargin, y, mWidth - 2 * mMargin - getBorder() - mLabelColumn,
                       mRowGap - mRowHeight + 2, NamedColors::white);
    }
}

void LegendSubWindow::drawSymbolRow(int row, const std::string& text, const std::string& symbol, bool highlighted) {
    const int y = rowY(row);
    drawLabel(y, text, highlighted);
    if (const unsigned int texture = legendTexture(symbol)) {
        const int size = mRowHeight - mRowGap;
        // Centres the square between the label column and the right margin.
        const int x = (mLabelColumn + mLegendWidth - mMargin) / 2 - size / 2;
        drawFilledRect(texture, x, y, size, -size, NamedColors::white);
    }
}

void LegendSubWindow::printRightAligned(const std::string& text, int x, int y) {
    // Set each time because drawLabel() may have left the style in the disabled colour.
    mTextStyle.setColor(GuiColors::dlsText);
    mTextStyle.print(text, x - mTextStyle.getTextWidth(text), y);
}

}  // namespace Gui
