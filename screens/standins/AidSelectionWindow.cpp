#include "screens/standins/AidSelectionWindow.h"

namespace Gui {

AidSelectionWindow::AidSelectionWindow() : StandInDialog("AidSelectionWindow", 100.0, 60.0) {}

std::string AidSelectionWindow::className() const {
    return "AidSelectionWindow";
}

}  // namespace Gui
