#pragma once

#include "Zava/Map/services/LegendEnabledProducts.h"
#include "flightplan/geodesy/LatLon.h"
#include "screens/standins/CatLegend.h"
#include "screens/standins/CbNowcastLegend.h"
#include "screens/standins/CbTopsLegend.h"
#include "screens/standins/ConRadIconLegend.h"
#include "screens/standins/ConRadRadarLegend.h"
#include "screens/standins/ConRadTurbLegend.h"
#include "screens/standins/GpsLegend.h"
#include "screens/standins/IcingLegend.h"
#include "screens/standins/LightningLegend.h"
#include "screens/standins/RadarLegend.h"
#include "screens/standins/SatelliteLegend.h"
#include "screens/standins/StandInPanel.h"
#include "screens/standins/WindLegend.h"

#include <string>
#include <vector>

namespace Gui {

/// Stand-in. The legend floating window. A labelled panel until the real window is built.
class LegendFloatingWindow : public StandInPanel {
public:
    LegendFloatingWindow();

    std::string className() const override;

    /// The twelve legends, the position first; the window sets their visibility.
    std::vector<LegendSubWindow*> getLegends();
    /// Keeps the position and the products and shows the panel.
    void initialize(const LatLon& anchor, const LegendEnabledProducts& products);
    const LatLon& getAnchor() const { return mAnchor; }
    const LegendEnabledProducts& getProducts() const { return mProducts; }

private:
    GpsLegend mGpsLegend;
    IcingLegend mIcingLegend;
    CatLegend mCatLegend;
    CbTopsLegend mCbTopsLegend;
    SatelliteLegend mSatelliteLegend;
    RadarLegend mRadarLegend;
    LightningLegend mLightningLegend;
    WindLegend mWindLegend;
    ConRadRadarLegend mConRadRadarLegend;
    ConRadIconLegend mConRadIconLegend;
    ConRadTurbLegend mConRadTurbLegend;
    CbNowcastLegend mCbNowcastLegend;
    LatLon mAnchor;
    LegendEnabledProducts mProducts;
};

}  // namespace Gui
