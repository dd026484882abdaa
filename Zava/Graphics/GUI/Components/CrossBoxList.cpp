/*
 * Draws a scrolling grid of text cells and finds the cross box under the pointer. layout() works
 * out the column pitch, cell height and offsets; drawCell() and crossBoxAt() both rely on them, so
 * what is drawn and what reacts stay in step. mouseMove() keeps the hovered index for the blue
 * border, and onClick() removes the item and then reports its text.
 */
#include "Zava/Graphics/GUI/Components/CrossBoxList.h"

#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"

#include <cmath>

namespace Gui {

namespace {

constexpr double CELL_BODY_MM = 8.18;
const Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};

void setUpCellFrame(BorderedRoundedRect& frame) {
    frame.setRoundedCorners(false);
    frame.setColors(GuiColors::buttonBackground, GuiColors::dlsElementBorder);
    frame.setTextures(0, 0);
}

}  // namespace

CrossBoxList::CrossBoxList() {
    setUpCellFrame(mCellFrame);
    setUpCellFrame(mCrossFrame);
}

std::string CrossBoxList::className() const {
    return "CrossBoxList";
}

CrossBoxList::~CrossBoxList() {
    mOnItemRemoved = nullptr;
}

void CrossBoxList::setColumns(int columns) {
    // Zero and negative counts are kept out because layout() divides by mColumns.
    mColumns = columns < 2 ? 1 : columns;
    mLayoutDirty = true;
}

void CrossBoxList::setOnItemRemoved(std::function<void(const std::string&)> onItemRemoved) {
    mOnItemRemoved = std::move(onItemRemoved);
}

int CrossBoxList::layout() {
    const int preferred = SimpleList::layout();
    const int cellBody = mmToPx(CELL_BODY_MM);
    setCellHeight(cellBody + mMargin);
    // A scroll bar takes its width and one margin from the cells. With width 320, margin 4, bar 16
    // and 3 columns, usable is 300, a cell is (300 - 8) / 3 = 97 wide and the pitch is 101.
    const int usable = needsScrollBar() ? mWidth - mMargin - mmToPx(SCROLL_BAR_WIDTH_MM) : mWidth;
    const int cellWidth = (usable - mMargin * (mColumns - 1)) / mColumns;
    mColumnPitch = cellWidth + mMargin;
    mCellFrame.setSize(cellWidth, cellBody);
    const int lineHeight = mTextStyle.getLineHeight();
    mTextOffset = {2 * mMargin, -(cellBody - lineHeight) / 2 - lineHeight};
    mCrossSize = cellBody - 2 * mMargin;
    mCrossOffset = {cellWidth - mMargin - mCrossSize, -mMargin};
    mCrossFrame.setSize(mCrossSize, mCrossSize);
    mCrossIcon = getCrossIcon(mCrossSize);
    updateScrollBar();
    return preferred;
}

void CrossBoxList::drawSelf() {
    applyItemChanges();
    layoutIfDirty();
    drawCells();
}

void CrossBoxList::drawCell(int index, int x, int y) {
    mCellFrame.setPosition(x, y);
    mCellFrame.draw();
    const bool hovered = index == mHovered;
    const Color& border = hovered ? GuiColors::dlsBlue : GuiColors::dlsElementBorder;
    mCrossFrame.setColors(WHITE, border);
    mCrossFrame.setBorder(hovered ? 2 : 1, 0);
    const int crossX = x + mCrossOffset.x;
    const int crossY = y + mCrossOffset.y;
    mCrossFrame.setPosition(crossX, crossY);
    mCrossFrame.draw();
    mTextStyle.setColor(GuiColors::dlsText);
    // The text stops short of the cross box instead of running under it.
    const std::string text = mTextStyle.elideText(getItemText(index), mCrossOffset.x - mTextOffset.x, "...");
    mTextStyle.print(text, x + mTextOffset.x, y + mTextOffset.y);
    // On the white box a white cross would not show: it takes the box's border colour.
    drawFilledRect(mCrossIcon, crossX, crossY, mCrossSize, mCrossSize, border);
}

int CrossBoxList::crossBoxAt(int x, int y) const {
    const int lx = x - left();
    const int d = top() - y;
    // Rejecting a negative lx first matters, as the integer division below would round a small one
    // into column 0.
    if (lx < 0 || lx >= mColumns * mColumnPitch || d < 0 || d >= mHeight || mColumnPitch <= 0 || mCellHeight <= 0) {
        return NO_SELECTION;
    }
    const double value = mScrollBar.value();
    const int column = lx / mColumnPitch;
    // The scroll value counts rows, so its fraction shifts the grid. With cells 44 high, margin 4,
    // a cross size of 32 and value 0, a point 60 below the top is in row 1 at cy 16, inside 4 to
    // 36; with value 0.5 it is still in row 1, but cy is 38 and misses the box.
    const int row = static_cast<int>(std::floor(value + static_cast<double>(d) / mCellHeight));
    const int index = column + mColumns * row;
    if (index < 0 || index >= getCount()) {
        return NO_SELECTION;
    }
    const int cx = lx - column * mColumnPitch;
    const int cy = static_cast<int>(std::floor(d - (row - value) * mCellHeight));
    const bool insideX = mCrossOffset.x <= cx && cx <= mCrossOffset.x + mCrossSize;
    const bool insideY = mMargin <= cy && cy <= mCrossSize + mMargin;
    return insideX && insideY ? index : NO_SELECTION;
}

void CrossBoxList::mouseMove(PointerEvent& event) {
    SimpleList::mouseMove(event);
    mHovered = crossBoxAt(event.x, event.y);
}

void CrossBoxList::mouseDrag(PointerEvent& event) {
    SimpleList::mouseDrag(event);
    // Once the press counts as a drag, no cross box is marked any more.
    if (!isPressWithinClickTolerance()) {
        mHovered = NO_SELECTION;
    }
}

void CrossBoxList::onClick(PointerEvent& event) {
    const int index = crossBoxAt(event.x, event.y);
    if (index == NO_SELECTION) {
        return;
    }
    // Fetched before the removal, because afterwards the index would stand for another item or
    // none.
    const std::string text = getItemText(index);
    removeItems(index, index + 1);
    if (mOnItemRemoved) {
        mOnItemRemoved(text);
    }
}

}  // namespace Gui
