/*
 * Adds the coordinates of one point, stored as given, to a legend 10 mm high.
 */
#include "screens/standins/GpsLegend.h"

namespace Gui {

GpsLegend::GpsLegend() : LegendSubWindow(10.0) {}

std::string GpsLegend::className() const {
    return "GpsLegend";
}

void GpsLegend::setPointPosition(double latitude, double longitude) {
    mLatitude = latitude;
    mLongitude = longitude;
}

}  // namespace Gui
