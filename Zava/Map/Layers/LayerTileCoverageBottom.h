#pragma once

#include "Zava/Map/Layers/LayerTileCoverageBase.h"

/// Black fill under the weather for the tiles where a switched-on product lacks data.
class LayerTileCoverageBottom : public LayerTileCoverageBase {
public:
    LayerTileCoverageBottom(std::string name, IWxDataManager* weather);
    void draw(const LatLonBox& visible, const MapViewport& viewport) override;
    /// Tile boxes filled where they lie, nothing else.
    bool fixedToGround() const override { return true; }
};
