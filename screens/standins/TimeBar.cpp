/*
 * Lays out a clock and two sliders side by side across the bar, with its own label panel switched
 * off.
 */
#include "screens/standins/TimeBar.h"

#include <algorithm>

namespace Gui {

TimeBar::TimeBar() : StandInPanel(100.0, 11.0, true) {
    setPanelDrawn(false);
    addChild(&mClock);
    addChild(&mObservations);
    addChild(&mForecasts);
}

std::string TimeBar::className() const {
    return "TimeBar";
}

int TimeBar::layout() {
    const int clockWidth = std::min(mClock.width(), mWidth);
    const int sliderWidth = (mWidth - clockWidth) / 2;
    mClock.setSize(clockWidth, mHeight);
    mClock.setPosition(0, 0);
    mObservations.setSize(sliderWidth, mHeight);
    mObservations.setPosition(clockWidth, 0);
    // Takes the remainder, so no pixel is lost: a width of 1000 with a clock of 201 gives 399 and
    // 400.
    mForecasts.setSize(mWidth - clockWidth - sliderWidth, mHeight);
    mForecasts.setPosition(clockWidth + sliderWidth, 0);
    return mHeight;
}

}  // namespace Gui
