#include "screens/standins/LegendFloatingWindow.h"

namespace Gui {

LegendFloatingWindow::LegendFloatingWindow() : StandInPanel(60.0, 40.0, false) {}

std::string LegendFloatingWindow::className() const {
    return "LegendFloatingWindow";
}

}  // namespace Gui
