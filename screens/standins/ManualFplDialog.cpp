/*
 * Dialog that fetches departure, destination and route from the application delegate each time it
 * is shown.
 */
#include "screens/standins/ManualFplDialog.h"

#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"

namespace Gui {

ManualFplDialog::ManualFplDialog() : StandInDialog("ManualFplDialog", 120.0, 80.0) {}

std::string ManualFplDialog::className() const {
    return "ManualFplDialog";
}

void ManualFplDialog::show() {
    // Without a delegate the fields keep their last values and the dialog is still shown.
    if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
        delegate->GetManualFlightPlanFields(mDeparture, mDestination, mRoute);
    }
    StandInDialog::show();
}

}  // namespace Gui
