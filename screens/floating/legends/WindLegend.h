#pragma once

#include "Zava/Graphics/Drawer/Symbols/WindBarb.h"
#include "screens/floating/legends/LegendSubWindow.h"

#include <array>
#include <string>

namespace Gui {

/// Three sample wind barbs and the wind speed classes.
class WindLegend : public LegendSubWindow {
public:
    WindLegend();

    std::string className() const override;
    int layout() override;
    void drawSelf() override;
    /// The wind speed in knots; the row of its class is highlighted (whole range, no wrap at 256).
    void setHighlight(int speedKnots) override;

private:
    std::array<Zava::WindBarb, 3> mBarbs;
    bool mBarbsBuilt = false;
};

}  // namespace Gui
