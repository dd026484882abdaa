#pragma once

#include "screens/floating/legends/LegendSubWindow.h"

#include <string>

namespace Gui {

/// The predicted lightning and hail of the convection forecast; both may be highlighted at once (bits 0 and 1).
class ConRadIconLegend : public LegendSubWindow {
public:
    ConRadIconLegend();

    std::string className() const override;
    int layout() override;
    void drawSelf() override;
};

}  // namespace Gui
