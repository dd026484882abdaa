/*
 * Shows a warning whose OK button hides it and then tries to claim the weather settings through a
 * callback. If nothing is claimed, the application delegate is told to carry on instead.
 */
#include "screens/standins/StartupWarningDialog.h"

#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"

namespace Gui {

StartupWarningDialog::StartupWarningDialog()
    : StandInDialog("StartupWarningDialog", 110.0, 60.0), mOk("OK", makeMainButtonStyle(), [this] { acknowledge(); }) {
    mOk.setRoundCorners(false);
    addChild(&mOk);
}

StartupWarningDialog::~StartupWarningDialog() {
    // The button is a member and dies before the base class, so it is detached first.
    removeChild(&mOk);
}

std::string StartupWarningDialog::className() const {
    return "StartupWarningDialog";
}

int StartupWarningDialog::layout() {
    const int preferred = StandInDialog::layout();
    layoutBottomButtons({&mOk});
    return preferred;
}

void StartupWarningDialog::acknowledge() {
    hide();
    // An unset callback counts as not claimed, so the delegate call still happens.
    const bool claimed = mClaim && mClaim();
    if (!claimed) {
        if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
            delegate->ShowRouteText(false);
        }
    }
}

}  // namespace Gui
