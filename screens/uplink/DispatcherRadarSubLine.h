#pragma once

#include "screens/uplink/DispatcherProductLine.h"

namespace Gui {

/// One radar region's issue time under the radar line of the dispatcher's
/// weather panel; it follows the radar's switch and has none of its own.
class DispatcherRadarSubLine : public DispatcherProductLine {
public:
    /// The name is the catalogue label of the region's radar source.
    DispatcherRadarSubLine(int catalogueSource, int region, DispatcherController* controller,
                           const WxProductTimeHelper* timeLookup);

    std::string className() const override;
    void refreshIssueTime() override;

    int getRegion() const { return mRegion; }

private:
    const int mRegion;
};

}  // namespace Gui
