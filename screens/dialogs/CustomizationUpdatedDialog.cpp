/*
 * Asks whether received customization data should be applied at once or later, and passes the
 * answer to the customization manager. The constructor sets up the question and both buttons; each
 * handler hides the dialog and then makes its one call. show() and hide() add only a log entry to
 * the base behaviour.
 */
#include "screens/dialogs/CustomizationUpdatedDialog.h"

#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Zava_Main/ApplicationGlobals.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "services/customization/ICustomizationManager.h"

namespace Gui {

namespace {

using zuz::modules::DRAW;

}  // namespace

CustomizationUpdatedDialog::CustomizationUpdatedDialog() {
    setTitleAndMessage("",
                       "Updated Customization data received. Apply customization now or later (upon next startup)?");
    // The dialog goes first: the change it starts may rebuild the screens and show other dialogs.
    addButton(
        "Later",
        [this] {
            hide();
            // The manager is fetched at the click, so it need not exist when the dialog is built;
            // without one the dialog just closes.
            if (zuz::ICustomizationManager* customization = getCustomizationManager()) {
                customization->PostponeReceivedCustomization();
            }
        },
        makeButtonStyle());
    addButton(
        "Now",
        [this] {
            hide();
            if (zuz::ICustomizationManager* customization = getCustomizationManager()) {
                customization->ApplyReceivedCustomization();
            }
        },
        makeMainButtonStyle());
}

std::string CustomizationUpdatedDialog::className() const {
    return "CustomizationUpdatedDialog";
}

void CustomizationUpdatedDialog::show() {
    ButtonDialog::show();
    ZUZ_LOG(zuz::LOG_DEBG, DRAW, "CustomizationUpdatedDialog shown.");
}

// Hiding by itself decides nothing: only the button handlers postpone or apply the data.
void CustomizationUpdatedDialog::hide() {
    ButtonDialog::hide();
    ZUZ_LOG(zuz::LOG_DEBG, DRAW, "CustomizationUpdatedDialog hidden.");
}

}  // namespace Gui
