#pragma once

#include "screens/standins/TimeSliderWindow.h"

#include <cstdint>
#include <string>

namespace Gui {

/// Stand-in. The slider of the forecast time. A labelled panel until the real window is built.
class ForecastsSliderWindow : public TimeSliderWindow {
public:
    ForecastsSliderWindow();

    std::string className() const override;

    std::int64_t getSelectedTime() const { return mSelectedTime; }

private:
    std::int64_t mSelectedTime = 0;
};

}  // namespace Gui
