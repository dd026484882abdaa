#pragma once

#include "screens/floating/legends/LegendSubWindow.h"

#include <string>

namespace Gui {

/// The clear-air turbulence potential under a heading.
class CatLegend : public LegendSubWindow {
public:
    CatLegend();
    /// For the convection forecast's turbulence legend, which has the same rows.
    explicit CatLegend(const std::string& title);

    std::string className() const override;
    int layout() override;
    void drawSelf() override;
};

}  // namespace Gui
