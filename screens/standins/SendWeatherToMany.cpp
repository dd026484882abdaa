#include "screens/standins/SendWeatherToMany.h"

namespace Gui {

SendWeatherToMany::SendWeatherToMany(DispatcherController* controller)
    : StandInDialog("SendWeatherToMany", 90.0, 100.0), mController(controller) {}

std::string SendWeatherToMany::className() const {
    return "SendWeatherToMany";
}

}  // namespace Gui
