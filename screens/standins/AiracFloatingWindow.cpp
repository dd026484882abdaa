/*
 * Sets up a 60 by 40 panel that stays tied to one point: initialize stores the name, anchor and
 * type before it shows the panel.
 */
#include "screens/standins/AiracFloatingWindow.h"

namespace Gui {

AiracFloatingWindow::AiracFloatingWindow() : StandInPanel(60.0, 40.0, false) {}

std::string AiracFloatingWindow::className() const {
    return "AiracFloatingWindow";
}

void AiracFloatingWindow::initialize(const std::string& name, const LatLon& anchor, int pointType) {
    mName = name;
    mAnchor = anchor;
    mPointType = pointType;
    show();
}

}  // namespace Gui
