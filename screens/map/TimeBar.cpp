/*
 * Sets the observation slider, the clock and the forecast slider side by side and connects them.
 * Interval changes of the sliders go to the application delegate, and a forecast change also stops
 * the observation playback. A click on the clock takes the observations to the latest time and the
 * forecasts to interval 0.
 */
#include "screens/map/TimeBar.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"

#include <algorithm>

namespace Gui {

namespace {

/// Half the clock's width.
constexpr double CLOCK_HALF_WIDTH_MM = 10.0;

}  // namespace

TimeBar::TimeBar() {
    mObservations.setIntervalCallback([this](TimeSliderWindow& slider) {
        // Here only ACTIVE passes, whereas the forecast callback turns away INACTIVE alone.
        if (slider.getMode() != TimeSliderWindow::ACTIVE) {
            return;
        }
        if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
            delegate->SetObservationTime(mObservations.selectedTime(), mObservations.isPlaying());
        }
    });
    mObservations.setDataQuery([](std::int64_t time) {
        ApplicationDelegate* delegate = ApplicationDelegate::getInstance();
        // Without a delegate the answer is false.
        return delegate != nullptr && delegate->UpdateProductTimes(time);
    });
    mForecasts.setIntervalCallback([this](TimeSliderWindow& slider) {
        if (slider.getMode() == TimeSliderWindow::INACTIVE) {
            return;
        }
        if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
            delegate->SetForecastTime(mForecasts.selectedTime());
        }
        // Reached without a delegate too, but not while the forecast slider is inactive.
        mObservations.stopPlayback(true);
    });
    mClock.setClickCallback([this] {
        mObservations.goToLatest();
        mForecasts.selectInterval(0, false);
    });
    addChild(&mObservations);
    addChild(&mForecasts);
    addChild(&mClock);
}

std::string TimeBar::className() const {
    return "TimeBar";
}

TimeBar::~TimeBar() = default;

int TimeBar::layout() {
    const int preferred = Window::layout();
    const int c = mmToPx(CLOCK_HALF_WIDTH_MM);
    // A bar narrower than the clock leaves the sliders no width, never a negative one.
    const int q = std::max(0, (mWidth - 2 * c) / 2);
    // With a width of 400 and c at 50, q is 150: the observations span 0 to 152, the clock 151 to
    // 250 and the forecasts 248 to 400, so neighbours overlap by one or two pixels.
    mObservations.setPosition(0, 0);
    mObservations.setSize(q + 2, mHeight);
    mClock.setPosition(q + 1, 0);
    mClock.setSize(std::max(0, 2 * c - 1), mHeight);
    mForecasts.setPosition(mWidth - q - 2, 0);
    mForecasts.setSize(q + 2, mHeight);
    return preferred;
}

void TimeBar::mouseDown(PointerEvent& event) {
    WindowCollection::mouseDown(event);
}

}  // namespace Gui
