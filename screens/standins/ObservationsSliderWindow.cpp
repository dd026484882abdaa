/*
 * Time slider with a playback flag that can be stopped.
 */
#include "screens/standins/ObservationsSliderWindow.h"

namespace Gui {

ObservationsSliderWindow::ObservationsSliderWindow() : TimeSliderWindow(80.0) {}

std::string ObservationsSliderWindow::className() const {
    return "ObservationsSliderWindow";
}

// Returns whether playback was running, so a second call in a row gives false; the argument has no
// effect.
bool ObservationsSliderWindow::stopPlayback([[maybe_unused]] bool returnToRemembered) {
    const bool wasPlaying = mPlaying;
    mPlaying = false;
    return wasPlaying;
}

}  // namespace Gui
