#pragma once

#include "Zava/Graphics/GUI/Components/Window.h"
#include "screens/standins/StandInPainter.h"

namespace Gui {

/// The base of the stand-ins of plain windows: a labelled panel of a preferred
/// size in millimetres, taken again when the display scale changes.
class StandInPanel : public Window {
public:
    StandInPanel(double widthMm, double heightMm, bool visible);

    void rescale() override;
    void drawSelf() override;

    /// Draw the label panel; a stand-in that only holds others turns it off.
    void setPanelDrawn(bool drawn) { mPanelDrawn = drawn; }

private:
    double mWidthMm;
    double mHeightMm;
    bool mPanelDrawn = true;
    StandInPainter mPainter;
};

}  // namespace Gui
