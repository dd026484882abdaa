/*
 * Shows a notice with the class name as title and an empty message, all set up on construction;
 * "OK" hides it.
 */
#include "screens/standins/CustomizationUpdatedDialog.h"

#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"

namespace Gui {

CustomizationUpdatedDialog::CustomizationUpdatedDialog() {
    setTitleAndMessage("CustomizationUpdatedDialog", "");
    addButton(
        "OK", [this] { hide(); }, makeMainButtonStyle());
}

std::string CustomizationUpdatedDialog::className() const {
    return "CustomizationUpdatedDialog";
}

}  // namespace Gui
