#pragma once

#include "screens/floating/legends/LegendSubWindow.h"

#include <string>

namespace Gui {

/// Moderate to severe icing; its one row is always highlighted.
class IcingLegend : public LegendSubWindow {
public:
    IcingLegend();

    std::string className() const override;
    int layout() override;
    void drawSelf() override;
};

}  // namespace Gui
