#pragma once

#include "screens/standins/ClockWindow.h"
#include "screens/standins/ForecastsSliderWindow.h"
#include "screens/standins/ObservationsSliderWindow.h"
#include "screens/standins/StandInPanel.h"

#include <string>

namespace Gui {

/// Stand-in. The bar of time sliders along the bottom edge. A labelled panel until the real window is built.
class TimeBar : public StandInPanel {
public:
    TimeBar();

    std::string className() const override;

    /// The clock on the left, the two sliders sharing the rest.
    int layout() override;
    /// The observation slider's preferred height.
    int getBarHeight() const { return mObservations.getPreferredHeight(); }
    /// True when the observations were playing.
    bool stopObservationPlayback() { return mObservations.stopPlayback(); }
    ObservationsSliderWindow& getObservationsSlider() { return mObservations; }
    ForecastsSliderWindow& getForecastsSlider() { return mForecasts; }
    ClockWindow& getClockWindow() { return mClock; }

private:
    ClockWindow mClock;
    ObservationsSliderWindow mObservations;
    ForecastsSliderWindow mForecasts;
};

}  // namespace Gui
