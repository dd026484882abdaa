#include "Zava/Map/Layers/LayerRadar.h"

#include "Zava/Graphics/Drawer/GlEntryPoints.h"
#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/RadarShader.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Graphics/Utils/LayerTextureManager.h"
#include "Zava/Map/Layers/TileStateTable.h"
#include "Zava/Map/Layers/WeatherTilesDrawn.h"
#include "weather/products/BasicData.h"

#include <GL/gl.h>

LayerRadar::LayerRadar(std::string name, RadarShader* shader, IWxDataManager* weather)
    : LayerPatchesInterpolationBase(std::move(name), 0, false), LayerTileInfoBase(weather), mShader(shader) {}

std::uint64_t LayerRadar::getChangeGeneration() const {
    return LayerPatches::getChangeGeneration() + TileStateTable::generation();
}

bool LayerRadar::isCovered(int column, int row) const {
    return mAllTilesCovered || isRadarCoverageTile(column, row);
}

void LayerRadar::drawTile(const float* quad, const float* texCoords, int column, int row) {
    const PatchSampling sampling = computeSampling(quad, texCoords);
    if (mShader == nullptr) {
        return;
    }
    const Color edge = TileStateTable::at(column, row).missing ? MapColors::radarMissingDataEdge : NamedColors::black;
    // Against the white stand-in the coverage test passes everywhere and finds no edge: the program is spared
    // its coverage samples for every pixel of the tile, and the picture is the same.
    const bool testCoverage = isCovered(column, row) && mCoverageMaskBound;
    mShader->draw(quad, texCoords, getKind(), testCoverage, sampling.x, sampling.y, edge.data());
    WeatherTilesDrawn::record();
    countTileDrawn();
}

void LayerRadar::drawTileBox(const LatLonBox& box, int column, int row) {
    gl::glActiveTexture(GL_TEXTURE1);
    mCoverageMaskBound = mCoverage != nullptr && mCoverage->bind(column, row, tileLevel(), 0);
    if (!mCoverageMaskBound) {
        initIconTextures();  // made once per context; without it the fallback would hide every tile
        glBindTexture(GL_TEXTURE_2D, getWhiteTexture());
    }
    gl::glActiveTexture(GL_TEXTURE0);
    LayerPatches::drawTileBox(box, column, row);
}
