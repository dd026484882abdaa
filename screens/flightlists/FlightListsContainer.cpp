/*
 * Keeps both lists as children for its whole life and switches between them by visibility alone:
 * showList hides the shown list and shows the chosen one. The constructor hides both before it
 * calls showList, so only the flight list starts visible. layout gives both lists the panel's full
 * area, the hidden one included, so a switch needs no new positions.
 */
#include "screens/flightlists/FlightListsContainer.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"

namespace Gui {

FlightListsContainer::FlightListsContainer() {
    mFrame.setColors(GuiColors::dlsPanelBackground, GuiColors::dlsPanelBorder);
    mFrame.setRoundedCorners(false);
    mFlightList.hide();
    mFlightNumberList.hide();
    addChild(&mFlightList);
    addChild(&mFlightNumberList);
    showList(FLIGHT_LIST);
}

FlightListsContainer::~FlightListsContainer() {
    // The lists are members and are destroyed after this body, so they leave the child list first.
    removeChild(&mFlightNumberList);
    removeChild(&mFlightList);
}

std::string FlightListsContainer::className() const {
    return "FlightListsContainer";
}

int FlightListsContainer::width() const {
    return mmToPx(WIDTH_MM);
}

void FlightListsContainer::showList(int index) {
    if (mShownList != nullptr) {
        mShownList->hide();
    }
    if (index == FLIGHT_LIST) {
        mShownList = &mFlightList;
    } else if (index == FLIGHT_NUMBER_LIST) {
        mShownList = &mFlightNumberList;
    }
    mShownIndex = index;
    mShownList->show();
}

void FlightListsContainer::drawSelf() {
    mFrame.draw();
}

int FlightListsContainer::layout() {
    const int preferred = Window::layout();
    mFrame.setPosition(0, 0);
    mFrame.setSize(width(), mHeight);
    for (Window* list : {static_cast<Window*>(&mFlightList), static_cast<Window*>(&mFlightNumberList)}) {
        list->setPosition(0, 0);
        list->setSize(width(), mHeight);
    }
    return preferred;
}

}  // namespace Gui
