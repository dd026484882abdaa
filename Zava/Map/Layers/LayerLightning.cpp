/*
 * Draws one lightning tile with two textures at once: the tile data on unit 0 and the strike icon
 * on unit 1. The sampling computed for the tile decides how strongly the icons show, and the
 * shader gets it together with the zoom. Without a shader the tile is neither drawn nor counted.
 */
#include "Zava/Map/Layers/LayerLightning.h"

#include "Zava/Graphics/Drawer/GlEntryPoints.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/LightningShader.h"
#include "Zava/Graphics/Utils/LayerTextureManager.h"
#include "Zava/Graphics/Utils/SymbolManager.h"
#include "Zava/Map/Layers/WeatherTilesDrawn.h"

#include <GL/gl.h>

#include <algorithm>

namespace {
constexpr float FADE_START = 0.0004f;
constexpr float FADE_SPAN = 0.0002f;
}  // namespace

LayerLightning::LayerLightning(std::string name, LightningShader* shader)
    : LayerPatchesInterpolationBase(std::move(name), 0, false), mShader(shader) {}

float LayerLightning::iconFade(float samplingX) {
    // Halfway, at 0.0005, the result is 0.5; the clamp holds it at 1 below the range and at 0
    // above it.
    return std::clamp(1.0f - (samplingX - FADE_START) / FADE_SPAN, 0.0f, 1.0f);
}

void LayerLightning::drawTile(const float* quad, const float* texCoords, int, int) {
    const PatchSampling sampling = computeSampling(quad, texCoords);
    if (mShader == nullptr) {
        return;
    }
    const SymbolImage& icon = SymbolManager::instance().getSymbol("Lightning.png");
    // The registry's first use loads its images through unit 0: the tile's texture is bound again.
    glBindTexture(GL_TEXTURE_2D, getTextureManager()->boundTexture());
    gl::glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, icon.texture > 0 ? static_cast<GLuint>(icon.texture) : 0);
    // Repeating lets texture coordinates beyond 1 show the icon again.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Unit 0 becomes active again so that later texture binds do not replace the icon.
    gl::glActiveTexture(GL_TEXTURE0);
    mShader->setTileTextureSize(getTextureManager()->boundWidth(), getTextureManager()->boundHeight());
    mShader->draw(quad, texCoords, iconFade(sampling.x), sampling.x, sampling.y, static_cast<float>(getZoom()));
    WeatherTilesDrawn::record();
    countTileDrawn();
    checkGlError("Zava/Map/Layers/LayerLightning", __LINE__, "");
}
