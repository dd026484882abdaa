/*
 * Lays out and draws a directory as one column of rows. createItem() supplies the row items,
 * layout() sets the row size and prepares their labels, and drawCell() hands each row its selected
 * and pressed state.
 */
#include "Zava/Graphics/GUI/Components/DirectoryLineList.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/LineDirectoryItem.h"

#include <algorithm>

namespace Gui {

namespace {

constexpr double ROW_MM = 8.18;

}  // namespace

DirectoryLineList::DirectoryLineList() {
    mColumns = 1;
}

std::string DirectoryLineList::className() const {
    return "DirectoryLineList";
}

int DirectoryLineList::layout() {
    // Calls SimpleList directly, because DirectoryList::layout() would set up square cells in as
    // many columns as fit.
    const int preferred = SimpleList::layout();
    mColumns = 1;
    // Kept at 1 or more, since cellAt() finds nothing when the cell height is 0.
    setCellHeight(std::max(1, mmToPx(ROW_MM)));
    updateScrollBar();
    mColumnPitch = mWidth - mScrollBarWidth;
    mItemWidth = mColumnPitch;
    mItemHeight = mCellHeight;
    // Names get half the row.
    prepareItems(static_cast<int>(mColumnPitch * 0.5 + 0.5));
    return preferred;
}

void DirectoryLineList::drawCell(int index, int x, int y) {
    if (index < 0 || index >= static_cast<int>(mDirectoryItems.size())) {
        return;
    }
    mDirectoryItems[static_cast<std::size_t>(index)]->draw(x, y, mColumnPitch, mCellHeight, index == mSelected,
                                                           index == mPressedIndex);
}

std::unique_ptr<DirectoryItem> DirectoryLineList::createItem(const DirectoryEntry& entry) {
    return std::make_unique<LineDirectoryItem>(entry);
}

}  // namespace Gui
