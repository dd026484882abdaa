/*
 * Adapts the shared legend base to a single row, replacing its layout and drawing.
 */
#pragma once

#include "screens/floating/legends/LegendSubWindow.h"

#include <string>

namespace Gui {

/// Observed lightning.
class LightningLegend : public LegendSubWindow {
public:
    LightningLegend();

    std::string className() const override;
    int layout() override;
    void drawSelf() override;
};

}  // namespace Gui
