#pragma once

#include "screens/standins/WeatherDialogWithFlights.h"

#include <string>
#include <vector>

namespace Gui {

/// Stand-in. Sends weather to several flights. A labelled panel until the real window is built.
class SendWeatherToMany : public WeatherDialogWithFlights {
public:
    explicit SendWeatherToMany(DispatcherController* controller);

    std::string className() const override;

    void setSelectedFlightNumbers(const std::vector<std::string>& numbers) { mFlightNumbers = numbers; }
    const std::vector<std::string>& getSelectedFlightNumbers() const { return mFlightNumbers; }
    void setMessageText(const std::string& text) { mMessageText = text; }
    const std::string& getMessageText() const { return mMessageText; }

private:
    std::vector<std::string> mFlightNumbers;
    std::string mMessageText;
};

}  // namespace Gui
