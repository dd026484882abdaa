#include "screens/flightlists/FlightListServices.h"

#include "Zava/Zava_Main/ApplicationGlobals.h"
#include "Zava/Zava_Main/FlightManager.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "services/dispatcher/IProfilesManager.h"

namespace Gui {

FlightListServices FlightListServices::global() {
    ApplicationDelegate* delegate = ApplicationDelegate::getInstance();
    // The visibility and profile flags are the application's flight manager's own.
    FlightManager* flights = delegate != nullptr ? dynamic_cast<FlightManager*>(delegate->getFlightManager()) : nullptr;
    return FlightListServices{flights, [] { return getProfilesManager(); }};
}

}  // namespace Gui
