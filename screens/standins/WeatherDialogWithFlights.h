#pragma once

#include "screens/standins/StandInDialog.h"

#include <functional>
#include <string>

class DispatcherController;

namespace fpln {
class IFlightPlanStorage;
}

namespace Gui {

/// Stand-in. The base of the dispatcher dialogs that pick flights from the flight lists. A labelled panel until the
/// real window is built.
class WeatherDialogWithFlights : public StandInDialog {
public:
    WeatherDialogWithFlights(const std::string& title, DispatcherController* controller);

    std::string className() const override;

    void setFlightPlanStorage(fpln::IFlightPlanStorage* storage) { mFlightPlanStorage = storage; }
    fpln::IFlightPlanStorage* getFlightPlanStorage() const { return mFlightPlanStorage; }

    /// Told true when the user is to pick flights, false when done.
    void setFlightSelectionCallback(std::function<void(bool)> callback) { mFlightSelection = std::move(callback); }
    /// As the dialog does when it starts or ends the flight picking.
    void requestFlightSelection(bool selecting);
    int getPreferredWidth() const;
    DispatcherController* getController() const { return mController; }

private:
    DispatcherController* mController = nullptr;
    std::function<void(bool)> mFlightSelection;
    fpln::IFlightPlanStorage* mFlightPlanStorage = nullptr;
};

}  // namespace Gui
