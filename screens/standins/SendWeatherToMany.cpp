#include "screens/standins/SendWeatherToMany.h"

namespace Gui {

SendWeatherToMany::SendWeatherToMany(DispatcherController* controller)
    : WeatherDialogWithFlights("SendWeatherToMany", controller) {}

std::string SendWeatherToMany::className() const {
    return "SendWeatherToMany";
}

}  // namespace Gui
