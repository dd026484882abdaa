/*
 * Airport weather window that stores its anchor and airport before show(), so the getters already
 * return the new ones when it appears.
 */
#include "screens/standins/MetarFloatingWindow.h"

namespace Gui {

MetarFloatingWindow::MetarFloatingWindow() : StandInPanel(60.0, 40.0, false) {}

std::string MetarFloatingWindow::className() const {
    return "MetarFloatingWindow";
}

void MetarFloatingWindow::initialize(const LatLon& anchor, const AirportInfo& info) {
    mAnchor = anchor;
    mInfo = info;
    show();
}

}  // namespace Gui
