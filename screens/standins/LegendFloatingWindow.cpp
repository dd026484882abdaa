/*
 * Stacks the legends for one map position in a single window. The constructor makes them all
 * children and hides them; initialize() then sets their visibility from the sampled products,
 * marks the layout dirty and shows the window. layout() places the visible ones and takes over
 * their combined size. The order in getLegends() is both the child order and the stacking order
 * from top to bottom.
 */
#include "screens/standins/LegendFloatingWindow.h"

#include <algorithm>
#include <array>
#include <utility>

namespace Gui {

LegendFloatingWindow::LegendFloatingWindow() : StandInPanel(60.0, 40.0, false) {
    // The legends frame themselves.
    setPanelDrawn(false);
    for (LegendSubWindow* legend : getLegends()) {
        legend->setVisibleFlag(false);
        addChild(legend);
    }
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
    using Entry = LegendEnabledProducts::Entry;
    // The position's legend is left out because it belongs to no product; it is shown below
    // whatever was sampled.
    const std::array<std::pair<LegendSubWindow*, Entry>, 11> sampled{{
        {&mIcingLegend, Entry::ICING},
        {&mCatLegend, Entry::CA_TURB},
        {&mCbTopsLegend, Entry::CB_TOPS},
        {&mSatelliteLegend, Entry::SATELLITE},
        {&mRadarLegend, Entry::RADAR},
        {&mLightningLegend, Entry::LIGHTNING},
        {&mWindLegend, Entry::WIND},
        {&mConRadRadarLegend, Entry::CONRAD_RADAR},
        {&mConRadIconLegend, Entry::CONRAD_ICON},
        {&mConRadTurbLegend, Entry::CONRAD_TURB},
        {&mCbNowcastLegend, Entry::CB_NOWCAST},
    }};
    for (const auto& [legend, entry] : sampled) {
        const auto index = static_cast<std::size_t>(entry);
        // Set in both directions, so a legend left from an earlier position disappears when its
        // product is not enabled now.
        legend->setVisibleFlag(products.enabled[index]);
        legend->setHighlight(products.values[index]);
    }
    mGpsLegend.setPosition(anchor);
    mGpsLegend.setVisibleFlag(true);
    markLayoutDirty();
    show();
}

int LegendFloatingWindow::layout() {
    int width = 0;
    int height = 0;
    for (LegendSubWindow* legend : getLegends()) {
        if (!legend->isVisible()) {
            continue;
        }
        // The legend must be laid out first, because its height is read for the stack just below.
        legend->layoutIfDirty();
        // y grows upwards, so later legends get negative offsets: with heights 20 and 30 the first
        // sits at 0, the second at -20, and the total is 50. Hidden legends leave no gap.
        legend->setPosition(0, -height);
        width = std::max(width, legend->width());
        height += legend->height();
    }
    setSize(width, height);
    mPreferredHeight = height;
    return height;
}

}  // namespace Gui
