/*
 * Shows one radar region's issue time, read from the radar product that the time helper holds
 * under number 0.
 */
#include "screens/uplink/DispatcherRadarSubLine.h"

#include "screens/map/WxProductTimeHelper.h"
#include "weather/products/Radar_01.h"
#include "weather/records/WxProductCatalogue.h"

namespace Gui {

namespace {

constexpr int kRadar = 0;

}  // namespace

DispatcherRadarSubLine::DispatcherRadarSubLine(int catalogueSource, int region, DispatcherController* controller,
                                               const WxProductTimeHelper* timeLookup)
    : DispatcherProductLine(kRadar, "    " + WxProductCatalogue::getLabel(catalogueSource), controller, timeLookup,
                            nullptr),
      mRegion(region) {
    // The region has no switch to show, which fits the null handler passed to the base above.
    mOnOff.setVisibleFlag(false);
}

std::string DispatcherRadarSubLine::className() const {
    return "RadarSubLine";
}

void DispatcherRadarSubLine::refreshIssueTime() {
    // No helper, no product or a product of another type all lead to time 0.
    auto* radar = mTimeLookup != nullptr ? dynamic_cast<CRadar_01*>(mTimeLookup->getProduct(kRadar)) : nullptr;
    const std::int64_t time = radar != nullptr ? radar->getCurrentRadarIssueTime(mRegion) : 0;
    // Without a helper the time counts as past warning; that test comes first because the call
    // after it needs the helper.
    showIssueTime(time, mTimeLookup == nullptr || mTimeLookup->isPastWarning(time, kRadar));
}

}  // namespace Gui
