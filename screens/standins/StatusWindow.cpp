#include "screens/standins/StatusWindow.h"

namespace Gui {

StatusWindow::StatusWindow() : StandInPanel(52.0, 8.0, false) {}

std::string StatusWindow::className() const {
    return "StatusWindow";
}

}  // namespace Gui
