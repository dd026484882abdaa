/*
 * Base of the legends that fixes the width at 45 and leaves the height to the derived class.
 */
#include "screens/standins/LegendSubWindow.h"

namespace Gui {

LegendSubWindow::LegendSubWindow(double heightMm) : StandInPanel(45.0, heightMm, false) {}

std::string LegendSubWindow::className() const {
    return "LegendSubWindow";
}

}  // namespace Gui
