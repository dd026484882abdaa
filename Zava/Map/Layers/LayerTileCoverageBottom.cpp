/*
 * Fills each visible tile flagged as missing with black, by giving the shared drawFlaggedTiles a
 * fill-only rectangle style and the flag to test.
 */
#include "Zava/Map/Layers/LayerTileCoverageBottom.h"

#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Map/Layers/TileStateTable.h"

LayerTileCoverageBottom::LayerTileCoverageBottom(std::string name, IWxDataManager* weather)
    : LayerTileCoverageBase(std::move(name), weather) {
    rect.setOutlineAndFill(false, true);
    rect.setFillColor(NamedColors::black);
    rect.setLineWidth(1.0);
}

void LayerTileCoverageBottom::draw(const LatLonBox&, const MapViewport& viewport) {
    drawFlaggedTiles(viewport, &TileState::missing);
}
