/*
 * Provides the common frame of a flight list: title, search field, order selector and a scrolling
 * list under a separator. layout() stacks the upper rows, while placeList() puts the list below a
 * top given by its caller. A new order only raises a flag, which takeRebuildRequest() hands over
 * and resets.
 */
#include "screens/flightlists/FlightListBaseWindow.h"

#include "Zava/Graphics/Drawer/MmToPx.h"

#include <algorithm>
#include <map>

namespace Gui {

FlightListBaseWindow::FlightListBaseWindow()
    : mOrderSelector([this] { requestRebuild(); }),
      mSelectAll(std::make_unique<FramedLabeledCheckbox>(
          std::map<int, std::string>{{0, "Select All A/C"}, {1, "Deselect All A/C"}, {2, "Deselect All A/C"}},
          // The cards follow through their own boxes.
          nullptr, false)) {
    mTitle.setAlignment(1, 1);
    mTitle.setTextSize(TITLE_TEXT_MM);
    mSearchField.setSuggestion("Search");
    mSearchField.setOnTextChanged([this](const std::string& text) { searchTextChanged(text); });
    mSelectAll->setState(MultiCheckboxController::NONE);
    // Neighbouring items share their border line.
    mList.setItemSpacing(-1);
    addChild(mSelectAll.get());
    addChild(&mTitle);
    addChild(&mSearchField);
    addChild(&mOrderSelector);
    addChild(&mList);
    // Added after the list so that the line is drawn over its top edge.
    addChild(&mSeparator);
}

FlightListBaseWindow::~FlightListBaseWindow() {
    // The children are members and are destroyed before the Window base, so they are detached
    // first.
    removeChild(&mSeparator);
    removeChild(&mList);
    removeChild(&mOrderSelector);
    removeChild(&mSearchField);
    removeChild(&mTitle);
    removeChild(mSelectAll.get());
}

std::string FlightListBaseWindow::className() const {
    return "FlightListBaseWindow";
}

void FlightListBaseWindow::initOrderSelector() {
    mOrderSelector.attachPopup(this);
}

int FlightListBaseWindow::layout() {
    const int preferred = Window::layout();
    const int row = mmToPx(ROW_HEIGHT_MM);
    mLayout = std::make_unique<LayoutStackedRows>(mMargin, -mMargin, row, row, mMargin);
    mLayout->setSize(mWidth - 2 * mMargin, mHeight - 2 * mMargin);
    mLayout->addStretchedWidth(&mTitle);
    mLayout->newRow();
    mLayout->addStretchedWidth(&mSearchField);
    mLayout->newRow();
    mLayout->addStretchedWidth(&mOrderSelector);
    mLayout->newRow();
    return preferred;
}

void FlightListBaseWindow::placeList(int top) {
    mList.setPosition(0, top);
    // top is negative, measured down from the upper edge: a height of 600 and a top of -150 leave
    // 450. A top below the window gives 0 instead of a negative height.
    mList.setSize(mWidth, std::max(mHeight + top, 0));
    mSeparator.setPosition(0, top);
    mSeparator.setSize(mWidth, 1);
}

void FlightListBaseWindow::requestRebuild() {
    // Several requests before the next take merge into one rebuild.
    mRebuild = true;
    mLayoutDirty = true;
}

bool FlightListBaseWindow::takeRebuildRequest() {
    const bool requested = mRebuild;
    mRebuild = false;
    return requested;
}

}  // namespace Gui
