/*
 * Fills visible tiles whose noRadarCoverage flag is set; the constructor fixes the fill style, and
 * drawFlaggedTiles does the refresh, projection and tile loop.
 */
#include "Zava/Map/Layers/LayerTileCoverageRadar.h"

#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Map/Layers/TileStateTable.h"

LayerTileCoverageRadar::LayerTileCoverageRadar(std::string name, IWxDataManager* weather)
    : LayerTileCoverageBase(std::move(name), weather) {
    rect.setOutlineAndFill(false, true);
    rect.setFillColor(MapColors::radarNoCoverage);
}

void LayerTileCoverageRadar::draw(const LatLonBox&, const MapViewport& viewport) {
    drawFlaggedTiles(viewport, &TileState::noRadarCoverage);
}
