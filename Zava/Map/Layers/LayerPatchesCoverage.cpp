/*
 * Draws each coverage tile's bound texture in the blend mode beginDraw sets for the whole pass;
 * endDraw leaves that mode set.
 */
#include "Zava/Map/Layers/LayerPatchesCoverage.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/SimpleTextureShader.h"
#include "Zava/Graphics/Utils/LayerTextureManager.h"
#include "weather/products/BasicData.h"

LayerPatchesCoverage::LayerPatchesCoverage(std::string name, SimpleTextureShader* shader)
    : LayerPatches(std::move(name)), mShader(shader) {}

void LayerPatchesCoverage::beginDraw() {
    glState->setBlendMode(4);
}

void LayerPatchesCoverage::endDraw() {}

void LayerPatchesCoverage::drawTile(const float* quad, const float* texCoords, int column, int row) {
    // Leaving here also skips countTileDrawn, so the count holds just the tiles handed to the
    // shader.
    if (mShader == nullptr || !(isRadarCoverageTile(column, row) || mAllTilesCovered)) {
        return;
    }
    mShader->drawTexturedQuad(quad, texCoords, getTextureManager()->boundTexture(), true);
    countTileDrawn();
}
