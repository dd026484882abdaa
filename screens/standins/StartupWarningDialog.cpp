#include "screens/standins/StartupWarningDialog.h"

#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"

namespace Gui {

StartupWarningDialog::StartupWarningDialog() : StandInDialog("StartupWarningDialog", 110.0, 60.0) {}

std::string StartupWarningDialog::className() const {
    return "StartupWarningDialog";
}

void StartupWarningDialog::acknowledge() {
    hide();
    const bool claimed = mClaim && mClaim();
    if (!claimed) {
        if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
            delegate->ShowRouteText(false);
        }
    }
}

}  // namespace Gui
