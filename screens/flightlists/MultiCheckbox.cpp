/*
 * Lets the check box change first and tells the controller afterwards, so that the controller
 * reads the new value.
 */
#include "screens/flightlists/MultiCheckbox.h"

namespace Gui {

std::string MultiCheckbox::className() const {
    return "MultiCheckbox";
}

void MultiCheckbox::setChecked(bool checked, bool notify) {
    CheckBox::setChecked(checked, notify);
    notifyController();
}

void MultiCheckbox::toggle() {
    CheckBox::toggle();
    notifyController();
}

}  // namespace Gui
