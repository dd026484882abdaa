/*
 * Shows a fixed notice whose single "OK" button only hides it; the text and button are set once,
 * at construction.
 */
#include "screens/dialogs/CustomizationNotAvailableDialog.h"

#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"

namespace Gui {

CustomizationNotAvailableDialog::CustomizationNotAvailableDialog() {
    setTitleAndMessage("", "Missing customization data. Some features might be disabled.");
    addButton(
        "OK", [this] { hide(); }, makeMainButtonStyle());
}

}  // namespace Gui
