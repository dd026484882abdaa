#pragma once

#include "screens/floating/legends/LegendSubWindow.h"

#include <string>

namespace Gui {

/// The Cb top levels.
class CbTopsLegend : public LegendSubWindow {
public:
    CbTopsLegend();

    std::string className() const override;
    int layout() override;
    void drawSelf() override;
};

}  // namespace Gui
