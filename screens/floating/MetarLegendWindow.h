#pragma once

#include "Zava/Graphics/GUI/Components/Window.h"

#include <string>

namespace Gui {

/// The key under a METAR report: the flight-category colours on the left, the
/// sky-cover symbols on the right.
class MetarLegendWindow : public Window {
public:
    static constexpr int ROWS = 6;

    MetarLegendWindow();

    std::string className() const override;
    void drawSelf() override;
    int layout() override;

    int getSwatchWidth() const { return mSwatchWidth; }
    int getSwatchHeight() const { return mSwatchHeight; }

private:
    int mSwatchWidth = 0;
    int mSwatchHeight = 0;
    int mIconWidth = 0;
    int mIconHeight = 0;
};

}  // namespace Gui
