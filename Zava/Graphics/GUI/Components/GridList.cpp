/*
 * Draws and scrolls a list whose items fill rows of cells. Positions come from the scroll bar's
 * value, counted in rows and possibly fractional. setCellHeight derives the visible rows from the
 * current height, so it must run after a resize and before updateScrollBar. mColumns must not be
 * zero, as it is a divisor throughout.
 */
#include "Zava/Graphics/GUI/Components/GridList.h"

#include "Zava/Graphics/Drawer/MmToPx.h"

#include <algorithm>
#include <cmath>

namespace Gui {

std::string GridList::className() const {
    return "GridList";
}

void GridList::scrollToSelection() {
    scrollToRow(mSelected / mColumns);
}

void GridList::drawCells() {
    pushScissor(mCellInset, mCellInset, mWidth - 2 * mCellInset, mHeight, true);
    const double value = mScrollBar.value();
    const int count = getCount();
    const int firstRow = static_cast<int>(std::floor(value));
    // One extra row covers a partly visible row at both ends: at 3.75 visible rows and value 2.5,
    // the view spans 2.5 to 6.25, which is rows 2 to 6.
    const int lastRow = firstRow + mVisibleRows + 1;
    for (int row = std::max(firstRow, 0); row * mColumns < count && row <= lastRow; ++row) {
        const int y = static_cast<int>(std::floor(value * mCellHeight - row * mCellHeight));
        for (int column = 0; column < mColumns && row * mColumns + column < count; ++column) {
            drawCell(row * mColumns + column, column * mColumnPitch, y);
        }
    }
    popScissor();
}

void GridList::setCellHeight(int pixels) {
    mRowHeight = pixels;
    mCellHeight = pixels;
    mVisibleRowsExact = pixels > 0 ? static_cast<double>(mHeight) / pixels : 0.0;
    mVisibleRows = static_cast<int>(std::floor(mVisibleRowsExact));
}

bool GridList::needsScrollBar() const {
    // (count - 1) / columns is the index of the last row. With two columns and three whole rows
    // visible, six items end in row 2 and fit, seven reach row 3 and need the bar.
    return (getCount() - 1) / mColumns >= mVisibleRows;
}

void GridList::updateScrollBar() {
    const int count = getCount();
    const int cellRows = count / mColumns + (count % mColumns != 0 ? 1 : 0);
    mScrollBarWidth = (count - 1) / mColumns < mVisibleRows ? 0 : mmToPx(SCROLL_BAR_WIDTH_MM);
    mScrollBar.setSize(mScrollBarWidth, mHeight);
    mScrollBar.setPosition(mWidth - mScrollBarWidth, 0);
    // The exact row count lets the last row end flush with the bottom: 4 rows at 3.75 visible
    // scroll by 0.25.
    mScrollBar.setRange(0.0, std::max(cellRows - mVisibleRowsExact, 0.0));
    mScrollBar.setThumbLengthRatio(cellRows > 0 ? std::min(mVisibleRowsExact / cellRows, 1.0) : 1.0);
    mScrollBar.setThumbWidthRatio(0.3);
    setScrollBarVisible(mScrollBarWidth > 0);
}

}  // namespace Gui
