/*
 * Prints the stored position as one right-aligned line of text, without a label column or
 * highlight, formatted anew at each draw.
 */
#include "screens/floating/legends/GpsLegend.h"

namespace Gui {

GpsLegend::GpsLegend() : LegendSubWindow("Lat/Lon") {}

std::string GpsLegend::className() const {
    return "GpsLegend";
}

int GpsLegend::layout() {
    layoutRows(1);
    return mPreferredHeight;
}

void GpsLegend::drawSelf() {
    printRightAligned(mPosition.toText(1, true), mWidth - getBorder() - mMargin, rowY(0));
}

}  // namespace Gui
