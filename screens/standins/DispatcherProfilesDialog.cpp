#include "screens/standins/DispatcherProfilesDialog.h"

namespace Gui {

DispatcherProfilesDialog::DispatcherProfilesDialog(DispatcherController* controller)
    : WeatherDialogWithFlights("DispatcherProfilesDialog", controller) {}

std::string DispatcherProfilesDialog::className() const {
    return "DispatcherProfilesDialog";
}

}  // namespace Gui
