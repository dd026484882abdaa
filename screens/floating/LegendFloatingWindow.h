#pragma once

#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/GUI/Components/FloatingWindow.h"
#include "flightplan/geodesy/LatLon.h"
#include "screens/floating/LegendColumns.h"
#include "screens/floating/LegendRequest.h"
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

#include <memory>
#include <string>
#include <vector>

namespace Gui {

/// The pop-up of a tap on the map: the position and the legend of every product
/// shown there, packed into columns with the tallest next to the pointer. Only
/// the legends take presses; the gaps leave them to the map.
class LegendFloatingWindow : public FloatingWindow {
public:
    LegendFloatingWindow();

    std::string className() const override;
    void mouseDown(PointerEvent& event) override;
    bool mouseWheel(double steps) override;
    void show() override;
    void hide() override;
    bool hitTest(int x, int y) const override;
    void drawSelf() override;
    int layout() override;
    void computeAnchorSide() override;

    /// The twelve legends, the position first; the window sets their visibility.
    std::vector<LegendSubWindow*> getLegends() const;
    /// Shows the position's legend and each sampled product's, with the value found highlighted.
    void initialize(const LatLon& anchor, const LegendRequest& request);
    const LatLon& getAnchor() const { return mAnchor; }
    const LegendRequest& getRequest() const { return mRequest; }
    const std::vector<LegendColumn>& getColumns() const { return mColumns; }
    int getColumnCount() const { return static_cast<int>(mColumns.size()); }
    /// The first of the tallest columns of the last layout.
    int getHighestColumnNumber() const { return mTallestColumn; }

private:
    /// Inside the window's box and on a legend: the gaps and the pointer belong to the map.
    bool takesPointer(int x, int y) const;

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
    LegendRequest mRequest;
    std::vector<LegendColumn> mColumns;
    std::vector<std::unique_ptr<BorderedRoundedRect>> mColumnFrames;
    std::vector<std::unique_ptr<BorderedRoundedRect>> mSeparatorFrames;
    int mTallestColumn = 0;
    bool mLayingOutAgain = false;
};

}  // namespace Gui
