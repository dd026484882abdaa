#pragma once

#include "screens/flightlists/FlightListDataManager.h"

class FlightManager;

namespace Gui {

/// What the dispatcher lists borrow from the application: its flight manager
/// (visibility, selection and default-profile flags) and the profiles manager,
/// looked up anew on every use. Tests hand in their own.
struct FlightListServices {
    FlightManager* flights = nullptr;
    FlightListDataManager::ProfilesSource profiles;

    /// The application delegate's flight manager and the dispatcher's profiles manager.
    static FlightListServices global();
};

}  // namespace Gui
