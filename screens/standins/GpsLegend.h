#pragma once

#include "screens/standins/LegendSubWindow.h"

#include <string>

namespace Gui {

/// Stand-in. The position of the point a floating window shows. A labelled panel until the real window is built.
class GpsLegend : public LegendSubWindow {
public:
    GpsLegend();

    std::string className() const override;

    void setPointPosition(double latitude, double longitude);
    double getLatitude() const { return mLatitude; }
    double getLongitude() const { return mLongitude; }

private:
    double mLatitude = 0.0;
    double mLongitude = 0.0;
};

}  // namespace Gui
