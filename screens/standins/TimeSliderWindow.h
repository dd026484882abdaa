#pragma once

#include "screens/standins/StandInPanel.h"

#include <functional>
#include <string>

namespace Gui {

/// Stand-in. The base of the two time sliders of the time bar. A labelled panel until the real window is built.
class TimeSliderWindow : public StandInPanel {
public:
    explicit TimeSliderWindow(double widthMm);

    std::string className() const override;

    int getMode() const { return mMode; }
    void setMode(int mode) { mMode = mode; }
    void selectInterval(int index, bool force);
    int getSelectedInterval() const { return mInterval; }
    void setActionCallback(std::function<void(TimeSliderWindow&)> callback) { mAction = std::move(callback); }

private:
    int mMode = 0;
    int mInterval = 0;
    std::function<void(TimeSliderWindow&)> mAction;
};

}  // namespace Gui
