/*
 * Holds the flight list as a child that fills the whole container; layout shows it only while the
 * mode is PLAIN_PAGE.
 */
#include "screens/standins/FlightListsContainer.h"

namespace Gui {

FlightListsContainer::FlightListsContainer() : StandInPanel(70.0, 100.0, true) {
    addChild(&mFlightList);
}

std::string FlightListsContainer::className() const {
    return "FlightListsContainer";
}

int FlightListsContainer::layout() {
    mFlightList.setSize(mWidth, mHeight);
    mFlightList.setPosition(0, 0);
    // Visibility follows the mode only here, so a mode change takes effect at the next layout.
    mFlightList.setVisible(mMode == PLAIN_PAGE);
    return mHeight;
}

}  // namespace Gui
