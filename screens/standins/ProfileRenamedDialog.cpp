/*
 * Builds a dialog with a single OK button that hides it. setNames only stores copies of both names
 * for the getters and leaves the displayed title and message unchanged.
 */
#include "screens/standins/ProfileRenamedDialog.h"

#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"

namespace Gui {

ProfileRenamedDialog::ProfileRenamedDialog() {
    setTitleAndMessage("ProfileRenamedDialog", "");
    addButton(
        "OK", [this] { hide(); }, makeMainButtonStyle());
}

std::string ProfileRenamedDialog::className() const {
    return "ProfileRenamedDialog";
}

void ProfileRenamedDialog::setNames(const std::string& oldName, const std::string& newName) {
    mOldName = oldName;
    mNewName = newName;
}

}  // namespace Gui
