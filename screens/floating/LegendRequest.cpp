/*
 * Translates the map's sampled arrays, indexed by product, into the named fields that the legend
 * window reads.
 */
#include "screens/floating/LegendRequest.h"

namespace Gui {

// For each product, enabled and values are read with the same entry, so a legend and its
// highlighted row belong together. A value is copied even if its product is off; the flag alone
// decides what shows. The nowcast product has a flag but takes its details from extra.
LegendRequest makeLegendRequest(const LegendEnabledProducts& sampled) {
    using E = LegendEnabledProducts;
    const auto on = [&sampled](E::Entry entry) { return sampled.enabled[static_cast<std::size_t>(entry)]; };
    const auto value = [&sampled](E::Entry entry) { return sampled.values[static_cast<std::size_t>(entry)]; };
    LegendRequest request;
    request.radar = on(E::RADAR);
    request.conrad_radar = on(E::CONRAD_RADAR);
    request.conrad_icon = on(E::CONRAD_ICON);
    request.conrad_turb = on(E::CONRAD_TURB);
    request.sattellite = on(E::SATELLITE);
    request.lightning = on(E::LIGHTNING);
    request.cbTops = on(E::CB_TOPS);
    request.wind = on(E::WIND);
    request.caTurb = on(E::CA_TURB);
    request.icing = on(E::ICING);
    request.cbNowcast = on(E::CB_NOWCAST);
    request.radarVariant = value(E::RADAR);
    request.conradRadarVariant = value(E::CONRAD_RADAR);
    request.conradIconVariant = value(E::CONRAD_ICON);
    request.conradTurbVariant = value(E::CONRAD_TURB);
    request.satelliteVariant = value(E::SATELLITE);
    request.lightningVariant = value(E::LIGHTNING);
    request.cbTopsVariant = value(E::CB_TOPS);
    request.windVariant = value(E::WIND);
    request.caTurbVariant = value(E::CA_TURB);
    request.icingVariant = value(E::ICING);
    // The flag sits between the two values: extra 3, 1, 350 gives stage 3, forecast and upper
    // boundary 350. Any non-zero middle value counts as a forecast.
    request.nowcastValueA = sampled.extra[0];
    request.nowcastFlag = sampled.extra[1] != 0;
    request.nowcastValueB = sampled.extra[2];
    return request;
}

}  // namespace Gui
