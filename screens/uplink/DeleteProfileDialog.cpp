/*
 * Shows a confirmation with a delete and a cancel button that only call the callbacks given by the
 * owner; deleting and closing are left to those.
 */
#include "screens/uplink/DeleteProfileDialog.h"

#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "screens/uplink/ProfileConfirmLayout.h"

namespace Gui {

DeleteProfileDialog::DeleteProfileDialog(std::function<void()> onDelete, std::function<void()> onCancel)
    : TitledWindow("Delete profile"), mDeleteButton("Delete", makeMainButtonStyle(), std::move(onDelete)),
      mCancelButton("Cancel", makeButtonStyle(), std::move(onCancel)) {
    addChild(&mDeleteButton);
    addChild(&mCancelButton);
}

std::string DeleteProfileDialog::className() const {
    return "DeleteProfileDialog";
}

int DeleteProfileDialog::layout() {
    layoutProfileConfirmation(*this, mCancelButton, mDeleteButton);
    return TitledWindow::layout();
}

void DeleteProfileDialog::setProfileName(const std::string& name) {
    mProfileName = name;
    // The title carries the name alone, so "Atlantic" reads "Delete profile Atlantic?"; the stored
    // name stays available through getProfileName.
    setTitle("Delete profile " + name + "?");
}

}  // namespace Gui
