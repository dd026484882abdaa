/*
 * Passes the size argument 80 to the time slider base and names the class.
 */
#include "screens/standins/ForecastsSliderWindow.h"

namespace Gui {

ForecastsSliderWindow::ForecastsSliderWindow() : TimeSliderWindow(80.0) {}

std::string ForecastsSliderWindow::className() const {
    return "ForecastsSliderWindow";
}

}  // namespace Gui
