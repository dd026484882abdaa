#pragma once

#include "screens/standins/WeatherDialogWithFlights.h"

#include <string>
#include <vector>

namespace Gui {

/// Stand-in. The dispatcher's weather profiles. A labelled panel until the real window is built.
class DispatcherProfilesDialog : public WeatherDialogWithFlights {
public:
    explicit DispatcherProfilesDialog(DispatcherController* controller);

    std::string className() const override;
};

}  // namespace Gui
