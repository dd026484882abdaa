/*
 * Shows a column of texts to scroll and pick from, with the slider's value counting rows, not
 * pixels. The texts sit behind mMutex and may be changed from other threads; a change leaves a bit
 * in mPendingChanges, which applyItemChanges turns into selection, scrolling and dirty flags, at
 * once on the GUI thread or else at the next update, layout or draw. Drawing reuses the cached
 * separators and text layouts until mRowsDirty is set. Clicks and setSelectedIndex both report
 * through notifySelection.
 */
#include "Zava/Graphics/GUI/Components/SimpleList.h"

#include "Zava/Graphics/Drawer/GlShaders.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/PlainColorShader.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"

#include <algorithm>
#include <cmath>

namespace Gui {

namespace {

/// The whole units a wheel turn starts: 1.5 is two.
int startedUnits(double steps) {
    return static_cast<int>(std::ceil(std::fabs(steps)));
}

}  // namespace

// The constructing thread is recorded as the GUI thread, so the list has to be created there. The
// slider's step of 1.0 is one row.
SimpleList::SimpleList()
    : mSeparatorColor(GuiColors::dlsElementBorder),
      mScrollBar(0.0, 0.0, 1.0),
      mGuiThread(std::this_thread::get_id()) {
    mFrame.setColors(GuiColors::dlsElementBackground, GuiColors::dlsElementBorder);
    mFrame.setBorder(1.0, 0);
    mScrollBar.setVisibleFlag(false);
    addChild(&mScrollBar);
    setClickMode(CLICK_MODE_PATH);
    setClickTolerance(CLICK_TOLERANCE_MM);
}

std::string SimpleList::className() const {
    return "SimpleList";
}

SimpleList::~SimpleList() = default;

void SimpleList::update(double seconds) {
    applyItemChanges();
    Window::update(seconds);
}

void SimpleList::noteChange(int change) {
    // The caller holds no lock: the texts are already changed under the mutex.
    {
        // The mutex is not recursive, so callers must have released it before they get here.
        const std::lock_guard<std::mutex> lock(mMutex);
        mPendingChanges |= change;
    }
    // Set after the bits are stored, so whoever sees the flag also finds the change.
    mChangesPending.store(true);
    if (onGuiThread()) {
        applyItemChanges();
    }
}

void SimpleList::applyItemChanges() {
    // The flag is cleared before the bits are read. A change that arrives in between sets it
    // again, which costs at most one needless pass and loses nothing.
    if (!mChangesPending.exchange(false)) {
        return;
    }
    int changes = NONE;
    int count = 0;
    {
        // The lock is held just long enough to take the bits and the count, because the scrolling
        // below may run callbacks.
        const std::lock_guard<std::mutex> lock(mMutex);
        changes = mPendingChanges;
        mPendingChanges = NONE;
        count = static_cast<int>(mItems.size());
    }
    // A clear followed by new texts must select the first of them, so the clear goes first.
    if ((changes & CLEARED) != 0) {
        mSelected = NO_SELECTION;
        scrollToSelection();
    }
    if ((changes & REPLACED) != 0) {
        setScrollBarVisible(mMaxVisibleRows < count);
        // The selection keeps its row number, not its text: row 7 becomes row 4 when 5 texts
        // remain.
        mSelected = count < 1 ? NO_SELECTION : std::clamp(mSelected, 0, count - 1);
        scrollToSelection();
    }
    mRowsDirty = true;
    mLayoutDirty = true;
}

void SimpleList::setItems(const std::vector<std::string>& items) {
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mItems = items;
        // Updated under the same lock as the texts, so two writers cannot leave the count and the
        // texts out of step.
        mCount.store(static_cast<int>(mItems.size()));
    }
    noteChange(REPLACED);
}

void SimpleList::addItem(const std::string& item) {
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mItems.push_back(item);
        mCount.store(static_cast<int>(mItems.size()));
    }
    // Appending shifts no existing row, so the selected index still means the same text.
    noteChange(CHANGED);
}

// Removes the rows from first up to but not including end: 1 and 3 take out rows 1 and 2. A range
// that does not fit the list is ignored as a whole.
void SimpleList::removeItems(int first, int end) {
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        const int count = static_cast<int>(mItems.size());
        if (first < 0 || end < first || end > count) {
            return;
        }
        mItems.erase(mItems.begin() + first, mItems.begin() + end);
        mCount.store(static_cast<int>(mItems.size()));
    }
    noteChange(CHANGED);
}

void SimpleList::clear() {
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mItems.clear();
        mCount.store(0);
    }
    noteChange(CLEARED);
}

std::string SimpleList::getSelectedText() const {
    return getItemText(mSelected);
}

// Returns a copy, since another thread may change the list once the lock is released. An index
// outside the list, such as that of no selection, gives an empty string.
std::string SimpleList::getItemText(int index) const {
    const std::lock_guard<std::mutex> lock(mMutex);
    if (index < 0 || index >= static_cast<int>(mItems.size())) {
        return {};
    }
    return mItems[static_cast<std::size_t>(index)];
}

std::vector<std::string> SimpleList::getItems() const {
    const std::lock_guard<std::mutex> lock(mMutex);
    return mItems;
}

// Compared with the number of texts when they are next replaced; until then the bar stays as it
// is.
void SimpleList::setMaxVisibleRows(int rows) {
    mMaxVisibleRows = rows;
}

// An index out of range is clamped, so 9 in a list of 4 selects row 3. With notify set, force runs
// the callback even when the row is the same.
void SimpleList::setSelectedIndex(int index, bool force, bool notify) {
    const int count = getCount();
    const int selected = count < 1 ? NO_SELECTION : std::clamp(index, 0, count - 1);
    const bool changed = selected != mSelected;
    mSelected = selected;
    if (!notify || (!changed && !force)) {
        scrollToSelection();
        mLayoutDirty = true;
        return;
    }
    notifySelection();
}

void SimpleList::setOnSelectionChanged(std::function<void(int)> onSelectionChanged) {
    mOnSelectionChanged = std::move(onSelectionChanged);
}

// Runs without the mutex held, so the callback may read or change the texts.
void SimpleList::notifySelection() {
    if (mOnSelectionChanged) {
        mOnSelectionChanged(mSelected);
    }
}

void SimpleList::installScrollBarCallback() {
    // The value is not passed on, because drawSelf reads it from the slider.
    mScrollBar.setOnChange([this](double) { mRowsDirty = true; });
}

void SimpleList::setScrollBarVisible(bool visible) {
    mScrollBarShown = visible;
    mScrollBar.setVisibleFlag(visible);
    if (visible) {
        installScrollBarCallback();
    }
}

void SimpleList::setScrollPosition(double position) {
    mScrollBar.setValue(position, true);
    mRowsDirty = true;
}

// Scrolls no further than needed. With 4.5 rows visible and a value of 2, row 1 is aligned to the
// top, rows 3 to 5 move nothing, and row 7 gives 7 - 4.5 + 1 = 3.5, which puts its lower edge at
// the list's bottom.
void SimpleList::scrollToRow(int row) {
    const double value = mScrollBar.value();
    const int first = static_cast<int>(std::floor(value));
    // The first row is included because its upper part may be scrolled out of sight.
    if (first >= row) {
        mScrollBar.setValueFromRange(row, true);
        mRowsDirty = true;
        return;
    }
    if (row < first + mVisibleRows) {
        return;
    }
    const double bottomAligned = row - mVisibleRowsExact + 1.0;
    // A row past the whole-row count can already be fully visible: at value 2.9 row 6 needs just
    // 2.5, and scrolling back would be wrong.
    if (bottomAligned > value) {
        mScrollBar.setValueFromRange(bottomAligned, true);
        mRowsDirty = true;
    }
}

void SimpleList::scrollToSelection() {
    scrollToRow(mSelected);
}

void SimpleList::setTextHeightMm(double millimetres) {
    mTextHeightMm = millimetres;
    mLayoutDirty = true;
}

void SimpleList::setBorderColor(const Color& color) {
    mFrame.setColors(GuiColors::dlsElementBackground, color);
}

void SimpleList::setSeparatorColor(const Color& color) {
    mSeparatorColor = color;
}

int SimpleList::updateRowHeight() {
    mTextStyle.setFontHeightMm(mTextHeightMm);
    mRowHeight = mTextStyle.getLineHeight() + 2 * mMargin;
    return mRowHeight;
}

int SimpleList::layout() {
    applyItemChanges();
    const int preferred = Window::layout();
    // The row height must be current before the visible rows are derived from it. A height of 90
    // with rows of 20 shows 4.5 rows, 4 of them whole; 10 texts then give a range of 0 to 5.5 and
    // a thumb ratio of 0.45.
    updateRowHeight();
    mVisibleRowsExact = static_cast<double>(mHeight) / mRowHeight;
    mVisibleRows = static_cast<int>(std::floor(mVisibleRowsExact));
    mScrollBarWidth = mmToPx(SCROLL_BAR_WIDTH_MM);
    // Two pixels shorter and one lower than the list, so the bar leaves the frame's top and bottom
    // lines uncovered.
    mScrollBar.setSize(mScrollBarWidth, mHeight - 2);
    mScrollBar.setPosition(mWidth - mScrollBarWidth, -1);
    const int count = getCount();
    mScrollBar.setRange(0.0, std::max(count - mVisibleRowsExact, 0.0));
    mScrollBar.setThumbLengthRatio(count > 0 ? std::min(mVisibleRowsExact / count, 1.0) : 1.0);
    mScrollBar.setThumbWidthRatio(0.3);
    mFrame.setPosition(0, 0);
    mFrame.setSize(mWidth, mHeight);
    mRowsDirty = true;
    return preferred;
}

// The fraction is zero or negative and shifts the lines up by the hidden part of the first row. At
// value 2.25 it is -0.25, so rows of 20 put lines at 5, which gets clipped, then -15 and -35.
void SimpleList::buildSeparators(int first, double fraction, int width) {
    mSeparatorVertices.clear();
    const int rows = std::min(getCount() - first, mVisibleRows + 1);
    for (int i = 0; i <= rows; ++i) {
        const int y = -static_cast<int>(std::lround((i + fraction) * mRowHeight));
        if (y <= -mHeight) {
            break;
        }
        const float fy = static_cast<float>(y);
        mSeparatorVertices.insert(mSeparatorVertices.end(), {1.0f, fy, static_cast<float>(width), fy});
    }
}

void SimpleList::buildRows(int first, double fraction, int width) {
    // Held for the whole loop, because the item references point into the shared list.
    const std::lock_guard<std::mutex> lock(mMutex);
    // Two rows beyond the whole ones, since both the top and the bottom row can be partly visible:
    // value 2.9 with 4.5 rows reaches from row 2 into row 7.
    const int last = std::min(static_cast<int>(mItems.size()), first + mVisibleRows + 2);
    mRowsLayout.clear();
    mSelectedRowLayout.clear();
    for (int index = std::max(first, 0); index < last; ++index) {
        const std::string& item = mItems[static_cast<std::size_t>(index)];
        const std::string text = width != 0 ? mTextStyle.elideText(item, width - mMargin, "...") : item;
        // Places the text one margin above the row's lower edge. With a margin of 3, rows of 20
        // and a fraction of -0.25, the first row ends at -15 and its text sits at -12.
        const int y = mMargin - static_cast<int>(mRowHeight * (index - first + fraction + 1) + 0.5);
        // The selected row has a layout of its own because it is drawn in another colour.
        mTextStyle.layoutText(text, mMargin, y, index == mSelected ? mSelectedRowLayout : mRowsLayout);
    }
}

// An empty hook for subclasses; it is called while the clip to the row area is still active.
void SimpleList::drawExtra([[maybe_unused]] int first, [[maybe_unused]] double fraction) {}

void SimpleList::drawSelf() {
    // Picks up texts changed by another thread since update, before layout and rows are built from
    // them.
    applyItemChanges();
    layoutIfDirty();
    mFrame.draw();
    const int width = mWidth - (mScrollBarShown ? mScrollBarWidth : 0);
    const double value = mScrollBar.value();
    const int first = static_cast<int>(std::floor(value));
    const double fraction = first - value;
    if (mRowsDirty) {
        buildSeparators(first, fraction, width);
        buildRows(first, fraction, width);
        mRowsDirty = false;
    }
    pushScissor(0, 0, width, mHeight, true);
    if (!mSeparatorVertices.empty() && glState != nullptr) {
        glState->usePlainColorShader();
        GlShaders::setLineWidth(1.0f);
        glState->getPlainColorShader()->drawLines(mSeparatorVertices.data(),
                                                  static_cast<int>(mSeparatorVertices.size()),
                                                  mSeparatorColor.data());
    }
    mTextStyle.setColor(GuiColors::dlsText);
    mTextStyle.drawLayout(mRowsLayout);
    if (!mSelectedRowLayout.positions.empty()) {
        mTextStyle.setColor(GuiColors::dlsBlue);
        mTextStyle.drawLayout(mSelectedRowLayout);
    }
    drawExtra(first, fraction);
    popScissor();
}

void SimpleList::mouseDown(PointerEvent& event) {
    // Dragging is measured from this value, so it must be stored with the press.
    mScrollAtPress = mScrollBar.value();
    Window::mouseDown(event);
}

void SimpleList::mouseDrag(PointerEvent& event) {
    WindowCollection::mouseDrag(event);
    // A drag that a child such as the scroll bar has taken must not move the rows as well.
    if (event.handled || !mPressedInside) {
        return;
    }
    if (getCount() > 0) {
        // Moving the finger up brings later rows into view.
        mScrollBar.setValueFromRange(static_cast<double>(event.y - mPressY) / mRowHeight + mScrollAtPress, true);
        mRowsDirty = true;
    }
    addPathSegment(event.x, event.y);
    event.handled = true;
}

bool SimpleList::mouseWheel(double steps) {
    if (!Window::mouseWheel(steps)) {
        return false;
    }
    // The sign gives the direction and the size is rounded up, so -1.5 steps up twice.
    for (int unit = 0; unit < startedUnits(steps); ++unit) {
        if (steps > 0) {
            mScrollBar.stepDown();
        } else {
            mScrollBar.stepUp();
        }
    }
    mRowsDirty = true;
    return true;
}

void SimpleList::onClick(PointerEvent& event) {
    const int count = getCount();
    if (count < 1) {
        return;
    }
    // At value 2.25 with rows of 20, a click 30 pixels below the top gives 2.25 + 1.5 = 3.75, so
    // row 3. A click below the last text is clamped to the last row.
    const double row = std::floor(mScrollBar.value() + static_cast<double>(top() - event.y) / mRowHeight);
    mSelected = std::clamp(static_cast<int>(row), 0, count - 1);
    mRowsDirty = true;
    notifySelection();
}

}  // namespace Gui
