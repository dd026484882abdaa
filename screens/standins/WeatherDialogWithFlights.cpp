/*
 * Gives the base dialog a title and a fixed size and keeps the controller pointer;
 * requestFlightSelection passes its flag to the stored callback and does nothing while none is
 * set.
 */
#include "screens/standins/WeatherDialogWithFlights.h"

#include "Zava/Graphics/Drawer/MmToPx.h"

namespace Gui {

WeatherDialogWithFlights::WeatherDialogWithFlights(const std::string& title, DispatcherController* controller)
    : StandInDialog(title, 90.0, 100.0) {
    mController = controller;
}

std::string WeatherDialogWithFlights::className() const {
    return "WeatherDialogWithFlights";
}

void WeatherDialogWithFlights::requestFlightSelection(bool selecting) {
    if (mFlightSelection) {
        mFlightSelection(selecting);
    }
}

int WeatherDialogWithFlights::getPreferredWidth() const {
    return mmToPx(90.0);
}

}  // namespace Gui
