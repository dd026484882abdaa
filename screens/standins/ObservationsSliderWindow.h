#pragma once

#include "screens/standins/TimeSliderWindow.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Gui {

/// Stand-in. The slider of the observation time, with its playback. A labelled panel until the real window is built.
class ObservationsSliderWindow : public TimeSliderWindow {
public:
    ObservationsSliderWindow();

    std::string className() const override;

    std::int64_t getSelectedTime() const { return mSelectedTime; }
    bool isPlaying() const { return mPlaying; }
    void setPlaying(bool playing) { mPlaying = playing; }
    /// False when no playback ran; the stand-in has no remembered interval to return to.
    bool stopPlayback(bool returnToRemembered = true);
    /// Playback stopped, then the latest interval selected with notification.
    void resetToLatest() {
        mPlaying = false;
        selectInterval(0, true);
    }
    void setTimeCheckCallback(std::function<bool(std::int64_t)> callback) { mTimeCheck = std::move(callback); }
    /// Runs the time-check callback as the slider does for a new latest time; false without one.
    bool checkTime(std::int64_t time) const { return mTimeCheck ? mTimeCheck(time) : false; }

private:
    std::int64_t mSelectedTime = 0;
    bool mPlaying = false;
    std::function<bool(std::int64_t)> mTimeCheck;
};

}  // namespace Gui
