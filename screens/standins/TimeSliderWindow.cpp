/*
 * Remembers the selected interval and reports changes through a callback.
 */
#include "screens/standins/TimeSliderWindow.h"

namespace Gui {

TimeSliderWindow::TimeSliderWindow(double widthMm) : StandInPanel(widthMm, 11.0, true) {}

std::string TimeSliderWindow::className() const {
    return "TimeSliderWindow";
}

void TimeSliderWindow::selectInterval(int index, bool force) {
    // Interval 0 is selected from the start, so choosing it first does nothing unless forced.
    if (index == mInterval && !force) {
        return;
    }
    mInterval = index;
    if (mAction) {
        mAction(*this);
    }
}

}  // namespace Gui
