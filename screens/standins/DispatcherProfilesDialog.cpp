#include "screens/standins/DispatcherProfilesDialog.h"

#include "Zava/Zava_Main/DispatcherController.h"
#include "framework/platform/PlatformHelpers.h"

namespace Gui {

DispatcherProfilesDialog::DispatcherProfilesDialog(DispatcherController* controller)
    : StandInDialog("DispatcherProfilesDialog", 90.0, 100.0), mController(controller) {
    // Building the dialog opens the profiles store, which the crew's client needs as well: the settings
    // a dispatcher sends are kept there before they are shown.
    if (mController != nullptr) {
        mController->openProfileStore(
            PlatformHelpers::getInstance().folderPath(IPlatformHelpers::FOLDER_APP_DATA, "") + "profiles.sqlite3");
    }
}

std::string DispatcherProfilesDialog::className() const {
    return "DispatcherProfilesDialog";
}

}  // namespace Gui
