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
    /// False when no playback ran.
    bool stopPlayback();
    void resetToLatest() { selectInterval(0, true); }
    void setTimeCheckCallback(std::function<bool(std::int64_t)> callback) { mTimeCheck = std::move(callback); }

private:
    std::int64_t mSelectedTime = 0;
    bool mPlaying = false;
    std::function<bool(std::int64_t)> mTimeCheck;
};

}  // namespace Gui
