#include "screens/flightlists/FlightGroup.h"

#include <algorithm>

namespace Gui {

FlightGroup::FlightGroup(const std::string& title, int ordersByDeparture)
    : mHeader(title), mOrdersByDeparture(ordersByDeparture) {
    mHeaderHeight = computeHeaderHeight();
    // Neighbouring cards share their border line.
    setItemSpacing(-1);
    setPropagateSizeChanges(true);
    addChild(&mHeader);
}

FlightGroup::~FlightGroup() {
    removeChild(&mHeader);
}

std::string FlightGroup::className() const {
    return "FlightGroup";
}

int FlightGroup::computeHeaderHeight() const {
    return mHeader.getTitle().getLineHeight() + 3 * mHeader.getMargin();
}

void FlightGroup::rescale() {
    ScrollWindow::rescale();
    mHeaderHeight = computeHeaderHeight();
}

void FlightGroup::addItem(ScrollWindow* item) {
    removeChild(&mHeader);
    ScrollWindow::addItem(item);
    addChild(&mHeader);
}

void FlightGroup::clearItems() {
    ScrollWindow::clearItems();
    addChild(&mHeader);
}

int FlightGroup::getPreferredHeight() const {
    return getContentHeight() + mHeaderHeight;
}

int FlightGroup::layout() {
    const int preferred = Window::layout();
    // The enclosing list clips the cards; the group shows them all.
    for (ScrollWindow* item : getItems()) {
        item->setVisibleFlag(true);
    }
    pinHeader();
    for (ScrollWindow* item : getItems()) {
        item->setSize(mWidth, item->getPreferredHeight());
    }
    placeItems();
    return preferred;
}

void FlightGroup::placeItems() {
    int y = -(mHeaderHeight + getItemSpacing());
    for (ScrollWindow* item : getItems()) {
        item->setPosition(0, y);
        y -= item->getPreferredHeight() + getItemSpacing();
    }
}

void FlightGroup::pinHeader() {
    int down = 0;
    if (dynamic_cast<ScrollWindow*>(getParent()) != nullptr) {
        // In the list's frame the visible top is 0, so the group's y is how far it lies above it.
        down = std::clamp(mY, 0, std::max(mHeight - mHeaderHeight, 0));
    }
    mHeader.setSize(mWidth, mHeaderHeight);
    mHeader.setPosition(0, -down);
}

}  // namespace Gui
