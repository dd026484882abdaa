#pragma once

#include "screens/floating/legends/LegendSubWindow.h"

#include <string>

namespace Gui {

/// The radar echo intensities and the area without radar coverage.
class RadarLegend : public LegendSubWindow {
public:
    RadarLegend();

    std::string className() const override;
    int layout() override;
    void drawSelf() override;
};

}  // namespace Gui
