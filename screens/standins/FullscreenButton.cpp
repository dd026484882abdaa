/*
 * Keeps the full-screen state and reports each flip through one callback, whose presence also
 * decides whether the button is visible.
 */
#include "screens/standins/FullscreenButton.h"

namespace Gui {

FullscreenButton::FullscreenButton() : StandInPanel(9.0, 9.0, false) {}

std::string FullscreenButton::className() const {
    return "FullscreenButton";
}

void FullscreenButton::setStateCallback(std::function<void(bool)> callback) {
    mStateCallback = std::move(callback);
    setVisible(static_cast<bool>(mStateCallback));
}

// The state flips before the callback runs, so isFullscreen() already gives the new value inside
// it; without a callback it still flips.
void FullscreenButton::toggle() {
    mFullscreen = !mFullscreen;
    if (mStateCallback) {
        mStateCallback(mFullscreen);
    }
}

}  // namespace Gui
