#include "Zava/Map/Layers/LayerPatchesInterpolation.h"

#include "Zava/Graphics/Drawer/EdgeShader.h"
#include "Zava/Graphics/Drawer/GlShapes.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/InterpolationShader.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/RenderBuffer.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Map/MapManager.h"

#include <GL/gl.h>

#include <array>

namespace {
constexpr unsigned LAST_KIND = 6;
}  // namespace

Color LayerPatchesInterpolation::edgeColorOf(unsigned kind) {
    switch (kind) {
        case 1:
            return MapColors::cbTops;
        case 2:
            return MapColors::clearAirTurb;
        case 4:
            return MapColors::icing;
        case 6:
            return NamedColors::magenta;
        default:
            return NamedColors::white;
    }
}

LayerPatchesInterpolation::LayerPatchesInterpolation(std::string name, unsigned kind, bool renderToTarget,
                                                     EdgeShader* edgeShader, InterpolationShader* interpolationShader,
                                                     std::shared_ptr<RenderBuffer> target)
    : LayerPatchesInterpolationBase(std::move(name), kind, renderToTarget),
      mEdgeColor(edgeColorOf(kind)),
      mEdgeShader(edgeShader),
      mInterpolationShader(interpolationShader),
      mTarget(std::move(target)) {}

void LayerPatchesInterpolation::beginDraw() {
    // Quads held back by earlier layers are drawn now, before the tiles bind their textures.
    GlShapes::flushPendingQuads();
    mTargetActive = false;
}

void LayerPatchesInterpolation::startTarget() {
    // Started at the first tile drawn, so a layer without a tile in view costs no clear and no outline pass.
    // The target clears itself to transparent; the colour of transparent texels never reaches the map.
    mTarget->begin(MapManager::getScreenWidth(), MapManager::getScreenHeight());
    mTargetActive = true;
}

void LayerPatchesInterpolation::endDraw() {
    if (!mTargetActive) {
        return;
    }
    mTargetActive = false;
    mTarget->end();
    float u = 0.0f;
    float v = 0.0f;
    const unsigned int texture = mTarget->getTexture(u, v);
    glState->setBlendMode(1);
    if (mEdgeShader == nullptr) {
        return;
    }
    const std::array<float, 8> quad = {-1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f};
    const std::array<float, 8> texCoords = {0.0f, 0.0f, u, 0.0f, u, v, 0.0f, v};
    mEdgeShader->draw(quad.data(), texCoords.data(), mEdgeColor.data(), texture, mTarget->getTextureWidth(),
                      mTarget->getTextureHeight());
}

void LayerPatchesInterpolation::drawTile(const float* quad, const float* texCoords, int, int) {
    computeSampling(quad, texCoords);
    if (mInterpolationShader == nullptr || getKind() > LAST_KIND) {
        return;
    }
    if (rendersToTarget() && mTarget != nullptr && !mTargetActive) {
        startTarget();
    }
    mInterpolationShader->draw(quad, texCoords, getKind());
}
