#pragma once

#include "Zava/Map/services/LegendEnabledProducts.h"

#include <cstdint>

namespace Gui {

/// What the legend window shows for a tapped position: which products' legends,
/// the row each one highlights and the nowcasting legend's state.
struct LegendRequest {
    bool radar = false;
    bool conrad_radar = false;
    bool conrad_icon = false;
    bool conrad_turb = false;
    bool sattellite = false;
    bool lightning = false;
    bool cbTops = false;
    bool wind = false;
    bool caTurb = false;
    bool icing = false;
    bool cbNowcast = false;
    std::uint8_t radarVariant = 0;
    std::uint8_t conradRadarVariant = 0;
    std::uint8_t conradIconVariant = 0;
    std::uint8_t conradTurbVariant = 0;
    std::uint8_t satelliteVariant = 0;
    std::uint8_t lightningVariant = 0;
    std::uint8_t cbTopsVariant = 0;
    std::uint8_t windVariant = 0;
    std::uint8_t caTurbVariant = 0;
    std::uint8_t icingVariant = 0;
    /// The nowcast cell's stage.
    int nowcastValueA = 0;
    /// The cell is a forecast rather than an analysis.
    bool nowcastFlag = false;
    /// The cell's upper boundary, flight level.
    int nowcastValueB = 0;
};

/// The request for what the map sampled at a position; the three extra values
/// are the nowcast cell's stage, forecast flag and upper boundary.
LegendRequest makeLegendRequest(const LegendEnabledProducts& sampled);

}  // namespace Gui
