#pragma once

#include "Zava/Map/services/LegendEnabledProducts.h"
#include "flightplan/geodesy/LatLon.h"
#include "screens/floating/legends/CatLegend.h"
#include "screens/floating/legends/CbNowcastLegend.h"
#include "screens/floating/legends/CbTopsLegend.h"
#include "screens/floating/legends/ConRadIconLegend.h"
#include "screens/floating/legends/ConRadRadarLegend.h"
#include "screens/floating/legends/ConRadTurbLegend.h"
#include "screens/floating/legends/GpsLegend.h"
#include "screens/floating/legends/IcingLegend.h"
#include "screens/floating/legends/LightningLegend.h"
#include "screens/floating/legends/RadarLegend.h"
#include "screens/floating/legends/SatelliteLegend.h"
#include "screens/floating/legends/WindLegend.h"
#include "screens/standins/StandInPanel.h"

#include <string>
#include <vector>

namespace Gui {

/// Stand-in. The legend floating window. A labelled panel until the real window is built.
class LegendFloatingWindow : public StandInPanel {
public:
    LegendFloatingWindow();

    std::string className() const override;
    /// Stacks the shown legends and takes their size.
    int layout() override;

    /// The twelve legends, the position first; the window sets their visibility.
    std::vector<LegendSubWindow*> getLegends();
    /// Keeps the position and the products, shows the position's and each sampled product's legend with the
    /// value found highlighted, and shows the panel.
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
