#include "screens/map/TimeBar.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"

namespace Gui {

namespace {

/// Half the clock's width.
constexpr double CLOCK_HALF_WIDTH_MM = 10.0;
constexpr int OBSERVATION_MODE_OBSERVATIONS = 0;
constexpr int FORECAST_MODE_DISABLED = 1;

}  // namespace

TimeBar::TimeBar() {
    mObservations.setActionCallback([this](TimeSliderWindow& slider) {
        if (slider.getMode() != OBSERVATION_MODE_OBSERVATIONS) {
            return;
        }
        if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
            delegate->SetObservationTime(mObservations.getSelectedTime(), mObservations.isPlaying());
        }
    });
    mObservations.setTimeCheckCallback([](std::int64_t time) {
        ApplicationDelegate* delegate = ApplicationDelegate::getInstance();
        if (delegate == nullptr) {
            return false;
        }
        delegate->UpdateProductTimes(time);
        return true;
    });
    mForecasts.setActionCallback([this](TimeSliderWindow& slider) {
        if (slider.getMode() == FORECAST_MODE_DISABLED) {
            return;
        }
        if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
            delegate->SetForecastTime(mForecasts.getSelectedTime());
        }
        mObservations.stopPlayback(true);
    });
    mClock.setOnClick([this] {
        mObservations.resetToLatest();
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
    const int q = (mWidth - 2 * c) / 2;
    mObservations.setPosition(0, 0);
    mObservations.setSize(q + 2, mHeight);
    mClock.setPosition(q + 1, 0);
    mClock.setSize(2 * c - 1, mHeight);
    mForecasts.setPosition(mWidth - q - 2, 0);
    mForecasts.setSize(q + 2, mHeight);
    return preferred;
}

}  // namespace Gui
