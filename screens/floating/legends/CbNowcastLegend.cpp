/*
 * Shows line samples for the two outline kinds, colour rows for the two stages and a line of text
 * for the upper boundary. What is highlighted comes from setNowcastState() and not from the base's
 * highlight value. The setter only stores its values, and the next drawSelf() reads them. One of
 * the two line samples is always highlighted, while a stage other than 2 or 3 leaves both stage
 * rows dim.
 */
#include "screens/floating/legends/CbNowcastLegend.h"

#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "screens/floating/legends/LegendTitles.h"

namespace Gui {

namespace {

constexpr int LINE_WIDTH = 2;
constexpr int DASHES_PER_SPAN = 8;

}  // namespace

CbNowcastLegend::CbNowcastLegend() : LegendSubWindow(legendTitle(11)) {}

std::string CbNowcastLegend::className() const {
    return "CbNowcastLegend";
}

void CbNowcastLegend::setNowcastState(bool isForecast, int stage, int upperBoundaryFl) {
    mIsForecast = isForecast;
    mStage = stage;
    mUpperBoundaryFl = upperBoundaryFl;
}

std::string CbNowcastLegend::upperBoundaryText() const {
    // The level is not padded: 350 gives "FL350" and 45 gives "FL45".
    return mUpperBoundaryFl > 0 ? "FL" + std::to_string(mUpperBoundaryFl) : "N/A";
}

int CbNowcastLegend::layout() {
    layoutRows(5);
    return mPreferredHeight;
}

void CbNowcastLegend::drawSelf() {
    drawLineSample(0, "Analysis", MapColors::nowcastAnalysis, false, !mIsForecast);
    drawLineSample(1, "Nowcast", MapColors::nowcastForecast, true, mIsForecast);
    drawColorRow(2, "Developing", MapColors::nowcastDeveloping, mStage == 2);
    drawColorRow(3, "Mature", MapColors::nowcastMature, mStage == 3);
    printRightAligned("Upper Boundary", getLabelColumn(), rowY(4));
    printRightAligned(upperBoundaryText(), mWidth - getBorder() - mMargin, rowY(4));
}

void CbNowcastLegend::drawLineSample(int row, const std::string& text, const Color& color, bool dashed,
                                     bool highlighted) {
    const int y = rowY(row);
    drawLabel(y, text, highlighted);
    const unsigned int white = getWhiteTexture();
    const int rowHeight = getRowHeight();
    const int gap = getRowGap();
    RoundedRect frame;
    frame.setTexture(white);
    frame.setColor(GuiColors::floatingWindowBorder);
    frame.setFilled(false);
    frame.setRoundedCorners(false);
    // The frame covers the same area as the colour bar of drawColorRow(), from one gap below the
    // row's upper edge down to its lower edge.
    frame.setPosition(mMargin + getLabelColumn(), y + rowHeight - gap);
    frame.setSize(mWidth - 2 * mMargin - getBorder() - getLabelColumn(), rowHeight - gap);
    frame.draw();

    const int left = getLabelColumn() + 2 * mMargin;
    const int right = mWidth - 3 * mMargin;
    const int middle = y + rowHeight / 2 - gap;
    // Rectangles extend downwards from their y, so half the line width is added to centre the line
    // on the middle.
    const int top = middle + LINE_WIDTH / 2;
    if (!dashed) {
        drawFilledRect(white, left, top, right - left, LINE_WIDTH, color);
        return;
    }
    // Dashes and gaps of an eighth of the span, from the left end, ending within the span.
    const int dash = (right - left) / DASHES_PER_SPAN;
    // A span under 8 pixels gives a dash of 0, and the loop below would then never advance.
    if (dash <= 0) {
        return;
    }
    // A span of 83 gives dashes of 10 at offsets 0, 20, 40 and 60; one at 80 would end at 90, past
    // the span.
    for (int x = left; x + dash <= right; x += 2 * dash) {
        drawFilledRect(white, x, top, dash, LINE_WIDTH, color);
    }
}

}  // namespace Gui
