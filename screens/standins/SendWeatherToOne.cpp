#include "screens/standins/SendWeatherToOne.h"

namespace Gui {

SendWeatherToOne::SendWeatherToOne(DispatcherController* controller) : StandInDialog("SendWeatherToOne", 90.0, 70.0) {
    mController = controller;
}

std::string SendWeatherToOne::className() const {
    return "SendWeatherToOne";
}

}  // namespace Gui
