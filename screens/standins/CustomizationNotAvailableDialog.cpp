/*
 * Shows a notice with the class name as title, no message and a single "OK" button that hides it;
 * the constructor sets up everything.
 */
#include "screens/standins/CustomizationNotAvailableDialog.h"

#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"

namespace Gui {

CustomizationNotAvailableDialog::CustomizationNotAvailableDialog() {
    setTitleAndMessage("CustomizationNotAvailableDialog", "");
    addButton(
        "OK", [this] { hide(); }, makeMainButtonStyle());
}

std::string CustomizationNotAvailableDialog::className() const {
    return "CustomizationNotAvailableDialog";
}

}  // namespace Gui
