/*
 * Tells the user that a profile got another name because its own was taken; OK just hides the
 * window.
 */
#include "screens/uplink/ProfileRenamedDialog.h"

#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"

namespace Gui {

ProfileRenamedDialog::ProfileRenamedDialog() {
    addButton(
        "OK", [this] { hide(); }, makeMainButtonStyle());
}

std::string ProfileRenamedDialog::className() const {
    return "ProfileRenamedDialog";
}

// Has to be called before the window is shown, since the constructor gives no text; the names are
// quoted in the message and also kept.
void ProfileRenamedDialog::setNames(const std::string& oldName, const std::string& newName) {
    mOldName = oldName;
    mNewName = newName;
    mMessage = "There has been another profile saved at the same time with the same name. "
               "Your profile has been renamed from \"" +
               oldName + "\" to \"" + newName + "\".";
    setTitleAndMessage("Warning", mMessage);
}

}  // namespace Gui
