#pragma once

#include "Zava/Map/Layers/LayerPatches.h"

/// How far the texture coordinates move per screen pixel along x and y.
struct PatchSampling {
    float x = 0.0f;
    float y = 0.0f;
};

/// Palette patches: the data texture is coloured through one row (the kind) of
/// the weather shaders' palette. Without a render target the tiles are
/// alpha-blended straight onto the map.
class LayerPatchesInterpolationBase : public LayerPatches {
public:
    /// kind: 0 radar, 1 cloud tops, 2 turbulence, 3 satellite, 4 icing, 6 ConRad icons.
    LayerPatchesInterpolationBase(std::string name, unsigned kind, bool renderToTarget);

    unsigned getKind() const { return mKind; }
    bool rendersToTarget() const { return mRenderToTarget; }

    /// The sampling of a quad on screen for the bound texture (doubled on
    /// displays of a scale ratio below 0.7); selects the tile blend mode.
    PatchSampling computeSampling(const float* quad, const float* texCoords) const;
    /// The same from the quad's texture span and its size in pixels.
    static PatchSampling samplingOf(float textureSpanX, float textureSpanY, double pixelsX, double pixelsY,
                                    double scaleRatio);

protected:
    void beginDraw() override {}
    void endDraw() override {}

private:
    unsigned mKind;
    bool mRenderToTarget;
};
