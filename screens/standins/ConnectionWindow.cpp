/*
 * Sets up a 30 by 7 panel that keeps the text and icon given at construction.
 */
#include "screens/standins/ConnectionWindow.h"

namespace Gui {

ConnectionWindow::ConnectionWindow(const std::string& text, const std::string& icon) : StandInPanel(30.0, 7.0, true) {
    mText = text;
    mIcon = icon;
}

std::string ConnectionWindow::className() const {
    return "ConnectionWindow";
}

}  // namespace Gui
