#include "screens/standins/TextFloatingWindow.h"

namespace Gui {

TextFloatingWindow::TextFloatingWindow() : StandInPanel(60.0, 40.0, false) {}

std::string TextFloatingWindow::className() const {
    return "TextFloatingWindow";
}

}  // namespace Gui
