/*
 * Works out how far the texture moves per screen pixel for a quad and sets the blend mode its tile
 * is drawn with. computeSampling projects two corners and passes the spans to samplingOf, which
 * touches no shared state. Because the blend mode is a side effect, the call must come before the
 * shader draws.
 */
#include "Zava/Map/Layers/LayerPatchesInterpolationBase.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Map/MapManager.h"
#include "framework/display/DisplayScale.h"

#include <cmath>

namespace {
/// Below this scale ratio the display is dense enough to sample twice as coarsely.
constexpr double DENSE_SCALE_RATIO = 0.7;
}  // namespace

LayerPatchesInterpolationBase::LayerPatchesInterpolationBase(std::string name, unsigned kind, bool renderToTarget)
    : LayerPatches(std::move(name)), mKind(kind), mRenderToTarget(renderToTarget) {}

PatchSampling LayerPatchesInterpolationBase::samplingOf(float textureSpanX, float textureSpanY, double pixelsX,
                                                       double pixelsY, double scaleRatio) {
    PatchSampling sampling;
    // Signs are dropped, so a mirrored quad samples alike, and a zero size gives 0 instead of a
    // division by zero. A span of 0.5 over 250 pixels gives 0.002, or 0.004 at a scale ratio of
    // 0.6.
    sampling.x = pixelsX != 0.0 ? static_cast<float>(std::abs(textureSpanX) / std::abs(pixelsX)) : 0.0f;
    sampling.y = pixelsY != 0.0 ? static_cast<float>(std::abs(textureSpanY) / std::abs(pixelsY)) : 0.0f;
    if (scaleRatio < DENSE_SCALE_RATIO) {
        sampling.x *= 2.0f;
        sampling.y *= 2.0f;
    }
    return sampling;
}

PatchSampling LayerPatchesInterpolationBase::computeSampling(const float* quad, const float* texCoords) const {
    double x1 = 0.0;
    double y1 = 0.0;
    double x3 = 0.0;
    double y3 = 0.0;
    // Two opposite corners suffice; the quad stores longitude before latitude, hence the swapped
    // indices.
    MapManager::latLonToScreen(quad[1], quad[0], x1, y1);
    MapManager::latLonToScreen(quad[5], quad[4], x3, y3);
    const PatchSampling sampling = samplingOf(texCoords[4] - texCoords[0], texCoords[5] - texCoords[1], x3 - x1,
                                              y3 - y1, DisplayScale::getInstance().getScaleRatio());
    if (glState != nullptr) {
        glState->setBlendMode(mRenderToTarget ? 3 : 1);
    }
    return sampling;
}
