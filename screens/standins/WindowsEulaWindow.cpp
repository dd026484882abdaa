/*
 * Hides the window on acceptance, then runs the stored action if one is set.
 */
#include "screens/standins/WindowsEulaWindow.h"

namespace Gui {

WindowsEulaWindow::WindowsEulaWindow() : StandInDialog("WindowsEulaWindow", 140.0, 40.0) {}

std::string WindowsEulaWindow::className() const {
    return "WindowsEulaWindow";
}

void WindowsEulaWindow::accept() {
    hide();
    if (mAction) {
        mAction();
    }
}

}  // namespace Gui
