#pragma once

#include "Zava/Map/Layers/LayerPatchesInterpolationBase.h"

class LightningShader;

/// Lightning strikes: the tile data with a lightning icon per strike cell, the
/// icons fading out as the view zooms out.
class LayerLightning : public LayerPatchesInterpolationBase {
public:
    /// The shader is not owned; none draws nothing.
    LayerLightning(std::string name, LightningShader* shader);

    /// 1 (icons shown) at a sampling of 0.0004 or less, 0 at 0.0006 or more, linear between.
    static float iconFade(float samplingX);

protected:
    void drawTile(const float* quad, const float* texCoords, int column, int row) override;

private:
    LightningShader* mShader;
};
