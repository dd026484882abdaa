#pragma once

#include "screens/uplink/DispatcherProductLine.h"

namespace Gui {

/// The radar's own line in the dispatcher's weather panel: the switch only;
/// the issue times are the regions' lines'.
class DispatcherRadarMainLine : public DispatcherProductLine {
public:
    DispatcherRadarMainLine(const std::string& name, DispatcherController* controller,
                            const WxProductTimeHelper* timeLookup, SwitchHandler onSwitched);

    std::string className() const override;
    void setChecked(bool on) override;
};

}  // namespace Gui
