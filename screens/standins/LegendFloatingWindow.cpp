#include "screens/standins/LegendFloatingWindow.h"

namespace Gui {

LegendFloatingWindow::LegendFloatingWindow() : StandInPanel(60.0, 40.0, false) {
    addChild(&mGpsLegend);
    addChild(&mIcingLegend);
    addChild(&mCatLegend);
    addChild(&mCbTopsLegend);
    addChild(&mSatelliteLegend);
    addChild(&mRadarLegend);
    addChild(&mLightningLegend);
    addChild(&mWindLegend);
    addChild(&mConRadRadarLegend);
    addChild(&mConRadIconLegend);
    addChild(&mConRadTurbLegend);
    addChild(&mCbNowcastLegend);
}

std::string LegendFloatingWindow::className() const {
    return "LegendFloatingWindow";
}

std::vector<LegendSubWindow*> LegendFloatingWindow::getLegends() {
    return {&mGpsLegend,         &mIcingLegend,      &mCatLegend,        &mCbTopsLegend,
            &mSatelliteLegend,   &mRadarLegend,      &mLightningLegend,  &mWindLegend,
            &mConRadRadarLegend, &mConRadIconLegend, &mConRadTurbLegend, &mCbNowcastLegend};
}

void LegendFloatingWindow::initialize(const LatLon& anchor, const LegendEnabledProducts& products) {
    mAnchor = anchor;
    mProducts = products;
    show();
}

}  // namespace Gui
