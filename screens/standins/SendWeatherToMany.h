#pragma once

#include "screens/standins/WeatherDialogWithFlights.h"

#include <string>

namespace Gui {

/// Stand-in. Sends weather to several flights. A labelled panel until the real window is built.
class SendWeatherToMany : public WeatherDialogWithFlights {
public:
    explicit SendWeatherToMany(DispatcherController* controller);

    std::string className() const override;
};

}  // namespace Gui
