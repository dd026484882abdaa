/*
 * Asks for confirmation before the route is cleared. The constructor adds nothing, so setup has to
 * run before the dialog is of use.
 */
#include "screens/standins/ClearRouteDialog.h"

#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"

namespace Gui {

ClearRouteDialog::ClearRouteDialog() {}

std::string ClearRouteDialog::className() const {
    return "ClearRouteDialog";
}

void ClearRouteDialog::setup(bool notPilotMode) {
    mNotPilotMode = notPilotMode;
    // Drops the buttons of an earlier setup; otherwise a second call would leave four instead of
    // two.
    clearButtons();
    setTitleAndMessage("", "Are you sure you want to clear the flight plan?");
    addButton(
        "No", [this] { hide(); }, makeButtonStyle());
    addButton(
        "Yes",
        [this] {
            if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
                delegate->ClearRoute();
            }
            // Closes the dialog even when there is no delegate to clear the route.
            hide();
        },
        makeMainButtonStyle());
}

}  // namespace Gui
