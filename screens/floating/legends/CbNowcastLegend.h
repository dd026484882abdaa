#pragma once

#include "screens/floating/legends/LegendSubWindow.h"

#include <string>

namespace Gui {

/// The Cb nowcast's analysis and forecast outlines, its stages and the upper
/// boundary of the cell under the finger.
class CbNowcastLegend : public LegendSubWindow {
public:
    CbNowcastLegend();

    std::string className() const override;
    int layout() override;
    void drawSelf() override;

    /// stage: 2 developing, 3 mature; an upper boundary of 0 or less reads "N/A".
    void setNowcastState(bool isForecast, int stage, int upperBoundaryFl);
    /// The text beside "Upper Boundary".
    std::string upperBoundaryText() const;

private:
    void drawLineSample(int row, const std::string& text, const Color& color, bool dashed, bool highlighted);

    bool mIsForecast = false;
    int mStage = 0;
    int mUpperBoundaryFl = 0;
};

}  // namespace Gui
