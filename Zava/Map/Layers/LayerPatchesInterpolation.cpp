#include "Zava/Map/Layers/LayerPatchesInterpolation.h"

#include "Zava/Graphics/Drawer/EdgeShader.h"
#include "Zava/Graphics/Drawer/GlShapes.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/InterpolationShader.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/RenderBuffer.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Map/Layers/WeatherTilesDrawn.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {
constexpr unsigned LAST_KIND = 6;
/// Target texels drawn beyond a clip: the outline and the filtering read the neighbours of the pixels shown.
constexpr int CLIP_MARGIN = 3;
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
    mStrips.clear();
}

bool LayerPatchesInterpolation::drawsStripsInOnePass() const {
    return rendersToTarget() && mTarget != nullptr;
}

void LayerPatchesInterpolation::stripStarts(const ScissorRect& strip) {
    mStrips.push_back(strip);
    if (mTargetActive) {
        // Off first: the clip stack's top is then the map's own clip again.
        unclipTarget();
        clipTarget(withinMapClip(strip));
    }
}

ScissorRect LayerPatchesInterpolation::withinMapClip(const ScissorRect& strip) {
    ScissorRect map;
    if (!glState->getScissor(map.x, map.y, map.width, map.height)) {
        return strip;
    }
    const int left = std::max(strip.x, map.x);
    const int bottom = std::max(strip.y, map.y);
    const int right = std::min(strip.x + strip.width, map.x + map.width);
    const int top = std::min(strip.y + strip.height, map.y + map.height);
    return ScissorRect{left, bottom, std::max(right - left, 0), std::max(top - bottom, 0)};
}

void LayerPatchesInterpolation::startTarget() {
    // Started at the first tile drawn, so a layer without a tile in view costs no clear and no outline pass.
    // The target clears itself to transparent; the colour of transparent texels never reaches the map.
    glGetIntegerv(GL_VIEWPORT, mMapViewport.data());
    // Only what the map shows of this pass is drawn into the target (a pan draws the strips it uncovered):
    // the clip of the strip being drawn, or the map's own.
    std::optional<ScissorRect> clip;
    if (!mStrips.empty()) {
        clip = withinMapClip(mStrips.back());
    } else if (ScissorRect map;
               glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE && glState->getScissor(map.x, map.y, map.width, map.height)) {
        clip = map;
    }
    mTarget->begin(MapManager::getScreenWidth(), MapManager::getScreenHeight());
    mTargetActive = true;
    ++mTargetPasses;
    mDrawn = DrawnArea{};
    if (clip) {
        clipTarget(*clip);
    }
}

void LayerPatchesInterpolation::clipTarget(const ScissorRect& clip) {
    const int usedWidth = mTarget->getUsedWidth();
    const int usedHeight = mTarget->getUsedHeight();
    const std::array<int, 4>& viewport = mMapViewport;
    if (viewport[2] <= 0 || viewport[3] <= 0 || usedWidth <= 0 || usedHeight <= 0) {
        return;
    }
    const double scaleX = static_cast<double>(usedWidth) / viewport[2];
    const double scaleY = static_cast<double>(usedHeight) / viewport[3];
    const auto toTarget = [](int pixel, double scale, int margin, int used) {
        const double scaled = pixel * scale;
        const double rounded = margin < 0 ? std::floor(scaled) : std::ceil(scaled);
        return std::clamp(static_cast<int>(rounded) + margin, 0, used);
    };
    const int left = toTarget(clip.x - viewport[0], scaleX, -CLIP_MARGIN, usedWidth);
    const int right = toTarget(clip.x + clip.width - viewport[0], scaleX, CLIP_MARGIN, usedWidth);
    const int bottom = toTarget(clip.y - viewport[1], scaleY, -CLIP_MARGIN, usedHeight);
    const int top = toTarget(clip.y + clip.height - viewport[1], scaleY, CLIP_MARGIN, usedHeight);
    glState->pushScissor(left, bottom, right - left, top - bottom, false);
    mTargetClipped = true;
}

void LayerPatchesInterpolation::unclipTarget() {
    if (mTargetClipped) {
        glState->popScissor();
        mTargetClipped = false;
    }
}

void LayerPatchesInterpolation::addToDrawnArea(const float* quad) {
    double x1 = 0.0;
    double y1 = 0.0;
    double x3 = 0.0;
    double y3 = 0.0;
    MapManager::latLonToScreen(quad[1], quad[0], x1, y1);
    MapManager::latLonToScreen(quad[5], quad[4], x3, y3);
    mDrawn.left = std::min({mDrawn.left, x1, x3});
    mDrawn.right = std::max({mDrawn.right, x1, x3});
    mDrawn.bottom = std::min({mDrawn.bottom, y1, y3});
    mDrawn.top = std::max({mDrawn.top, y1, y3});
}

void LayerPatchesInterpolation::endDraw() {
    if (!mTargetActive) {
        mStrips.clear();
        return;
    }
    mTargetActive = false;
    unclipTarget();
    mTarget->end();
    glState->setBlendMode(1);
    if (mStrips.empty()) {
        drawEdges();
        return;
    }
    // One target for all strips, shown in each strip alone: the rest of the map shows the moved picture.
    for (const ScissorRect& strip : mStrips) {
        glState->pushScissor(strip.x, strip.y, strip.width, strip.height, true);
        drawEdges();
        glState->popScissor();
    }
    mStrips.clear();
}

void LayerPatchesInterpolation::drawEdges() {
    if (mEdgeShader == nullptr) {
        return;
    }
    float u = 0.0f;
    float v = 0.0f;
    const unsigned int texture = mTarget->getTexture(u, v);
    // Outside the drawn tiles and the one texel of outline around them the target is empty and the pass
    // would leave the map as it is: it covers only that area, in whole view pixels.
    const double width = MapManager::getScreenWidth();
    const double height = MapManager::getScreenHeight();
    if (width <= 0.0 || height <= 0.0 || u <= 0.0f || v <= 0.0f) {
        return;
    }
    const double texel = std::ceil(width / (u * mTarget->getTextureWidth())) + 1.0;
    const double left = std::clamp(std::floor(mDrawn.left) - texel, 0.0, width);
    const double right = std::clamp(std::ceil(mDrawn.right) + texel, 0.0, width);
    const double bottom = std::clamp(std::floor(mDrawn.bottom) - texel, 0.0, height);
    const double top = std::clamp(std::ceil(mDrawn.top) + texel, 0.0, height);
    if (left >= right || bottom >= top) {
        return;
    }
    const auto clipX = [width](double x) { return static_cast<float>(x / width * 2.0 - 1.0); };
    const auto clipY = [height](double y) { return static_cast<float>(y / height * 2.0 - 1.0); };
    const auto texX = [width, u](double x) { return static_cast<float>(x / width) * u; };
    const auto texY = [height, v](double y) { return static_cast<float>(y / height) * v; };
    const std::array<float, 8> quad = {clipX(left), clipY(bottom), clipX(right), clipY(bottom),
                                       clipX(right), clipY(top),   clipX(left),  clipY(top)};
    const std::array<float, 8> texCoords = {texX(left),  texY(bottom), texX(right), texY(bottom),
                                            texX(right), texY(top),    texX(left),  texY(top)};
    mEdgeShader->draw(quad.data(), texCoords.data(), mEdgeColor.data(), texture, mTarget->getTextureWidth(),
                      mTarget->getTextureHeight());
}

void LayerPatchesInterpolation::drawTile(const float* quad, const float* texCoords, int, int) {
    computeSampling(quad, texCoords);
    if (mInterpolationShader == nullptr || getKind() > LAST_KIND) {
        return;
    }
    if (rendersToTarget() && mTarget != nullptr) {
        if (!mTargetActive) {
            startTarget();
        }
        addToDrawnArea(quad);
    }
    mInterpolationShader->draw(quad, texCoords, getKind());
    WeatherTilesDrawn::record();
    countTileDrawn();
}
