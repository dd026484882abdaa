#pragma once

#include "screens/floating/legends/LegendSubWindow.h"

#include <string>

namespace Gui {

/// The observed convection radar classes.
class ConRadRadarLegend : public LegendSubWindow {
public:
    ConRadRadarLegend();

    std::string className() const override;
    int layout() override;
    void drawSelf() override;
};

}  // namespace Gui
