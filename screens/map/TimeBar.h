#pragma once

#include "Zava/Graphics/GUI/Components/Window.h"
#include "screens/timebar/ClockWindow.h"
#include "screens/timebar/ForecastsSliderWindow.h"
#include "screens/timebar/ObservationsSliderWindow.h"

#include <string>

namespace Gui {

/// The strip along the bottom of the map screen: the observation slider, the
/// clock and the forecast slider, left to right, wired to the controller.
/// The clock is drawn last, over the sliders' inner ends.
class TimeBar : public Window {
public:
    TimeBar();

    std::string className() const override;
    ~TimeBar() override;
    /// The clock 2c - 1 pixels wide in the middle (c = 10 mm), each slider
    /// overlapping it by a pixel or two.
    int layout() override;
    /// The bar itself takes no press: one its sliders leave goes on to what lies below.
    void mouseDown(PointerEvent& event) override;

    /// The observation slider's preferred height, which the screen takes as the bar's.
    int getBarHeight() const { return mObservations.preferredHeight(); }
    ObservationsSliderWindow& getObservationsSlider() { return mObservations; }
    ForecastsSliderWindow& getForecastsSlider() { return mForecasts; }
    ClockWindow& getClockWindow() { return mClock; }
    /// Stops the observation playback and returns to the newest point; false when none ran.
    bool stopObservationPlayback() { return mObservations.stopPlayback(true); }

private:
    ObservationsSliderWindow mObservations;
    ForecastsSliderWindow mForecasts;
    ClockWindow mClock;
};

}  // namespace Gui
