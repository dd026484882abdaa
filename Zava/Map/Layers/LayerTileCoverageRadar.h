#pragma once

#include "Zava/Map/Layers/LayerTileCoverageBase.h"

/// Translucent fill under the weather for the tiles outside radar coverage while radar or ConRad is on.
class LayerTileCoverageRadar : public LayerTileCoverageBase {
public:
    LayerTileCoverageRadar(std::string name, IWxDataManager* weather);
    void draw(const LatLonBox& visible, const MapViewport& viewport) override;
    /// Tile boxes filled where they lie, nothing else.
    bool fixedToGround() const override { return true; }
};
