/*
 * Makes the product line for product 0 that shows a switch but no issue time.
 */
#include "screens/uplink/DispatcherRadarMainLine.h"

namespace Gui {

DispatcherRadarMainLine::DispatcherRadarMainLine(const std::string& name, DispatcherController* controller,
                                                 const WxProductTimeHelper* timeLookup, SwitchHandler onSwitched)
    : DispatcherProductLine(0, name, controller, timeLookup, std::move(onSwitched)) {}

std::string DispatcherRadarMainLine::className() const {
    return "RadarMainLine";
}

void DispatcherRadarMainLine::setChecked(bool on) {
    DispatcherProductLine::setChecked(on);
    // Hidden after the base call, so the label ends hidden whatever the base did to it.
    mIssueTimeLabel.setVisibleFlag(false);
}

}  // namespace Gui
