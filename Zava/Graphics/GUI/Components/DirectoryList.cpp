/*
 * Shows a folder listing as a grid of cells with scrolling, selection and a tip for the pressed
 * entry. Each entry is kept twice at the same index, its name in the base list and a DirectoryItem
 * in mDirectoryItems, so additions and removals must change both. layout() computes the cell sizes
 * that drawing and cellAt() use. mouseDown() records the pressed cell and fills the tip, update()
 * shows it after a long enough hold, and a drag, release or cancel hides it. onClick() selects an
 * entry or activates it.
 */
#include "Zava/Graphics/GUI/Components/DirectoryList.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/DirectoryLongNameTip.h"
#include "Zava/Graphics/GUI/Components/GridDirectoryItem.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Gui {

namespace {

constexpr double CELL_MM = 22.0;
constexpr double SIDE_ROOM_MM = 4.0;

}  // namespace

DirectoryList::DirectoryList() : mTip(std::make_unique<LongNameTip>()) {
    mCellInset = 1;
    addChild(mTip.get());
}

std::string DirectoryList::className() const {
    return "DirectoryList";
}

DirectoryList::~DirectoryList() = default;

// Plain texts carry no entry, and adding them would put the base list and mDirectoryItems out of
// step.
void DirectoryList::setItems([[maybe_unused]] const std::vector<std::string>& items) {
    throw std::runtime_error("setItems should not be used in DirectoryList");
}

void DirectoryList::addItem([[maybe_unused]] const std::string& item) {
    throw std::runtime_error("addItem should not be used in DirectoryList");
}

void DirectoryList::addEntry(const DirectoryEntry& entry) {
    // The call names SimpleList because this class's own addItem() throws.
    SimpleList::addItem(entry.name);
    mDirectoryItems.push_back(createItem(entry));
    mLayoutDirty = true;
}

std::unique_ptr<DirectoryItem> DirectoryList::createItem(const DirectoryEntry& entry) {
    return std::make_unique<GridDirectoryItem>(entry);
}

void DirectoryList::clear() {
    SimpleList::clear();
    mDirectoryItems.clear();
    mPressedIndex = NO_SELECTION;
    mTip->setVisibleFlag(false);
    mLayoutDirty = true;
}

void DirectoryList::removeItems(int first, int end) {
    SimpleList::removeItems(first, end);
    const int count = static_cast<int>(mDirectoryItems.size());
    // The range is half open: 2 and 5 remove the entries 2, 3 and 4. A range that does not fit
    // leaves mDirectoryItems as it is.
    if (first < 0 || end < first || end > count) {
        return;
    }
    mDirectoryItems.erase(mDirectoryItems.begin() + first, mDirectoryItems.begin() + end);
    mPressedIndex = NO_SELECTION;
    mLayoutDirty = true;
}

std::string DirectoryList::getSelectedText() const {
    if (mSelected < 0 || mSelected >= static_cast<int>(mDirectoryItems.size())) {
        return {};
    }
    return mDirectoryItems[static_cast<std::size_t>(mSelected)]->getEntry().name;
}

int DirectoryList::typeAt(int index) const {
    if (index < 0 || index >= static_cast<int>(mDirectoryItems.size())) {
        // Matches none of the DirectoryEntry types.
        return -1;
    }
    return mDirectoryItems[static_cast<std::size_t>(index)]->getEntry().type;
}

void DirectoryList::setLoading(bool loading) {
    mLoading = loading;
    mDotsSeconds = 0.0;
}

std::string DirectoryList::getEmptyText() const {
    if (!mLoading) {
        return "No Files";
    }
    // One dot for each full second, up to three: 2.7 seconds give "Loading..".
    return "Loading" + std::string(static_cast<std::size_t>(std::clamp(static_cast<int>(mDotsSeconds), 0, 3)), '.');
}

bool DirectoryList::isTipShown() const {
    return mTip->isVisible();
}

void DirectoryList::prepareItems(int labelWidth) {
    mTip->setMaxWidth(mWidth);
    for (const auto& item : mDirectoryItems) {
        item->prepare(mTextStyle.font, labelWidth);
    }
    mRowsDirty = true;
}

int DirectoryList::layout() {
    const int preferred = SimpleList::layout();
    mItemWidth = mItemHeight = std::max(1, mmToPx(CELL_MM));
    // The gaps take up the width left over. With width 500, cell 110, side room 20 and bar 15
    // there are 480 / 110 = 4 columns, the gap is (500 - 440 - 15) / 3 = 15 and the last cell ends
    // at 485, leaving 15 for the bar. A single column has no gap, which also avoids dividing by
    // zero.
    mColumns = std::max(1, (mWidth - mmToPx(SIDE_ROOM_MM)) / mItemWidth);
    setCellHeight(mItemHeight + mHalfMargin);
    updateScrollBar();
    mColumnGap = mColumns == 1 ? 0 : (mWidth - mColumns * mItemWidth - mScrollBarWidth) / (mColumns - 1);
    mColumnPitch = mItemWidth + mColumnGap;
    prepareItems(mItemWidth - mMargin);
    return preferred;
}

void DirectoryList::update(double seconds) {
    GridList::update(seconds);
    if (mPressedIndex != NO_SELECTION) {
        mPressSeconds += seconds;
        if (mPressSeconds > HOLD_SECONDS && !mTip->isVisible()) {
            // mouseDown() has already set the text and anchor, so the tip only needs a new layout.
            mTip->setVisibleFlag(true);
            mTip->markLayoutDirty();
        }
    }
    // Kept to the period rather than reset, so that a long frame does not stretch the cycle.
    mDotsSeconds = std::fmod(mDotsSeconds + std::max(seconds, 0.0), DOTS_PERIOD_SECONDS);
}

void DirectoryList::drawSelf() {
    applyItemChanges();
    layoutIfDirty();
    if (!mDirectoryItems.empty()) {
        drawCells();
        return;
    }
    // Centring by the word without its dots keeps the text from moving as the dots change.
    const std::string word = mLoading ? "Loading" : "No Files";
    const int lineHeight = mTextStyle.getLineHeight();
    mTextStyle.setColor(GuiColors::dlsText);
    mTextStyle.print(getEmptyText(), (mWidth - mTextStyle.getTextWidth(word)) / 2, -(mHeight + lineHeight) / 2);
}

void DirectoryList::drawCell(int index, int x, int y) {
    if (index < 0 || index >= static_cast<int>(mDirectoryItems.size())) {
        return;
    }
    mDirectoryItems[static_cast<std::size_t>(index)]->draw(x, y, mItemWidth, mItemHeight, index == mSelected,
                                                           index == mPressedIndex);
}

int DirectoryList::cellAt(int x, int y) const {
    if (mColumnPitch <= 0 || mCellHeight <= 0) {
        return NO_SELECTION;
    }
    const int dx = x - left();
    // Tested before the division, which would round a small negative dx to column 0.
    if (dx < 0) {
        return NO_SELECTION;
    }
    const int column = dx / mColumnPitch;
    if (column >= mColumns) {
        return NO_SELECTION;
    }
    // The scroll value counts rows. With value 1.5, cells 100 high and a point 80 below the top,
    // the row is floor(2.3) = 2; in a grid of 4 columns, column 1 then gives index 9.
    const int row = static_cast<int>(std::floor(mScrollBar.value() + static_cast<double>(top() - y) / mCellHeight));
    const int index = row * mColumns + column;
    return index >= 0 && index < static_cast<int>(mDirectoryItems.size()) && index < getCount() ? index : NO_SELECTION;
}

void DirectoryList::mouseDown(PointerEvent& event) {
    GridList::mouseDown(event);
    mPressedIndex = isPressWithinClickTolerance() ? cellAt(event.x, event.y) : NO_SELECTION;
    mPressSeconds = 0.0;
    mTip->setVisibleFlag(false);
    if (mPressedIndex == NO_SELECTION) {
        return;
    }
    mTip->setAnchor(event.x - left(), event.y - top());
    const DirectoryItem& item = *mDirectoryItems[static_cast<std::size_t>(mPressedIndex)];
    std::string text = item.getShownLabel();
    if (!item.getEntry().date.empty()) {
        text += "\nDate modified: " + item.getEntry().date;
    }
    mTip->setText(text);
}

void DirectoryList::mouseDrag(PointerEvent& event) {
    GridList::mouseDrag(event);
    if (!isPressWithinClickTolerance()) {
        mPressedIndex = NO_SELECTION;
        mTip->setVisibleFlag(false);
    }
}

void DirectoryList::mouseUp(PointerEvent& event) {
    GridList::mouseUp(event);
    mPressedIndex = NO_SELECTION;
    mTip->setVisibleFlag(false);
}

void DirectoryList::mouseCancel() {
    GridList::mouseCancel();
    mPressedIndex = NO_SELECTION;
    mTip->setVisibleFlag(false);
}

void DirectoryList::onClick(PointerEvent& event) {
    if (mDirectoryItems.empty()) {
        return;
    }
    const int index = cellAt(event.x, event.y);
    if (index == NO_SELECTION) {
        return;
    }
    const int type = typeAt(index);
    mRowsDirty = true;
    // Drives and folders are activated by the first click; a file is only selected by it and
    // activated by the next one, when it is already selected.
    if (type == DirectoryEntry::TYPE_DRIVE || type == DirectoryEntry::TYPE_FOLDER || index == mSelected) {
        // The browser may replace the whole listing from inside this call.
        setSelectedIndex(index, true, true);
        return;
    }
    setSelectedIndex(index, false, false);
}

}  // namespace Gui
