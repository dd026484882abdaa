/*
 * Holds what a message to several flights needs: the controller given at construction, plus the
 * flight numbers and text set later. The dialog only stores these values and hands them back.
 */
#pragma once

#include "screens/standins/StandInDialog.h"

#include <string>
#include <vector>

class DispatcherController;

namespace Gui {

/// Stand-in. Sends weather to several flights. A labelled panel until the real window is built.
class SendWeatherToMany : public StandInDialog {
public:
    explicit SendWeatherToMany(DispatcherController* controller);

    std::string className() const override;

    DispatcherController* getController() const { return mController; }

    // Replaces the whole list with a copy, so later changes to the caller's vector don't show
    // here.
    void setSelectedFlightNumbers(const std::vector<std::string>& numbers) { mFlightNumbers = numbers; }
    const std::vector<std::string>& getSelectedFlightNumbers() const { return mFlightNumbers; }
    void setMessageText(const std::string& text) { mMessageText = text; }
    const std::string& getMessageText() const { return mMessageText; }

private:
    // Has no default, so the constructor must set it.
    DispatcherController* mController;
    std::vector<std::string> mFlightNumbers;
    std::string mMessageText;
};

}  // namespace Gui
