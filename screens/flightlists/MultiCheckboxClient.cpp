/*
 * Passes a client's changes on to its controller, if one is set; repeating the current exclusion
 * value triggers no recompute.
 */
#include "screens/flightlists/MultiCheckboxClient.h"

#include "screens/flightlists/MultiCheckboxController.h"

namespace Gui {

void MultiCheckboxClient::setExcluded(bool excluded) {
    if (excluded == mExcluded) {
        return;
    }
    mExcluded = excluded;
    notifyController();
}

void MultiCheckboxClient::notifyController() {
    if (mController != nullptr) {
        mController->clientChanged();
    }
}

}  // namespace Gui
