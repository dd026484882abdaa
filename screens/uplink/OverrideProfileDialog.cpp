/*
 * Asks about one profile through its title and two buttons, each of which just runs a callable
 * given from outside, and sizes itself to that title on every layout.
 */
#include "screens/uplink/OverrideProfileDialog.h"

#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "screens/uplink/ProfileConfirmLayout.h"

namespace Gui {

// OK looks up mOnOk at the click, so setOnOk may come later than construction or replace the
// callable.
OverrideProfileDialog::OverrideProfileDialog(std::function<void()> onCancel)
    : TitledWindow("Override profile"), mOkButton("OK", makeMainButtonStyle(), [this] { mOnOk(); }),
      mCancelButton("Cancel", makeButtonStyle(), std::move(onCancel)) {
    addChild(&mOkButton);
    addChild(&mCancelButton);
}

std::string OverrideProfileDialog::className() const {
    return "OverrideProfileDialog";
}

int OverrideProfileDialog::layout() {
    layoutProfileConfirmation(*this, mCancelButton, mOkButton);
    return TitledWindow::layout();
}

void OverrideProfileDialog::setProfileName(const std::string& name) {
    mProfileName = name;
    setTitle("Override profile " + name + "?");
}

}  // namespace Gui
