/*
 * Adapts the shared legend base to a column of colour rows, replacing its layout and drawing.
 */
#pragma once

#include "screens/floating/legends/LegendSubWindow.h"

#include <string>

namespace Gui {

/// The satellite cloud-top levels.
class SatelliteLegend : public LegendSubWindow {
public:
    SatelliteLegend();

    std::string className() const override;
    int layout() override;
    void drawSelf() override;
};

}  // namespace Gui
