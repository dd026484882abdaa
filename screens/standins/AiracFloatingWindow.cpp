#include "screens/standins/AiracFloatingWindow.h"

namespace Gui {

AiracFloatingWindow::AiracFloatingWindow() : StandInPanel(60.0, 40.0, false) {}

std::string AiracFloatingWindow::className() const {
    return "AiracFloatingWindow";
}

}  // namespace Gui
