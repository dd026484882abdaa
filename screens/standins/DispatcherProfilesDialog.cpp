#include "screens/standins/DispatcherProfilesDialog.h"

namespace Gui {

DispatcherProfilesDialog::DispatcherProfilesDialog(DispatcherController* controller)
    : StandInDialog("DispatcherProfilesDialog", 90.0, 100.0), mController(controller) {}

std::string DispatcherProfilesDialog::className() const {
    return "DispatcherProfilesDialog";
}

}  // namespace Gui
