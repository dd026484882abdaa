/*
 * Asks for confirmation before the route is cleared: setup() writes the question and both buttons,
 * "No" only hides the dialog, and "Yes" calls the delegate first.
 */
#include "screens/dialogs/ClearRouteDialog.h"

#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"

namespace Gui {

std::string ClearRouteDialog::className() const {
    return "ClearRouteDialog";
}

void ClearRouteDialog::setup(bool plainClear) {
    setTitleAndMessage("", plainClear
                               ? "Are you sure you want to clear the flight plan?"
                               : "Are you sure you want to abandon this dispatched flight and clear the flight plan?");
    // setup() may run again for the other wording; without this the buttons would pile up.
    clearButtons();
    addButton("No", [this] { hide(); }, makeButtonStyle());
    addButton(
        "Yes",
        [this] {
            if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
                delegate->ClearRoute();
            }
            hide();
        },
        makeMainButtonStyle());
}

}  // namespace Gui
