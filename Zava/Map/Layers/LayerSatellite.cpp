/*
 * Draws satellite tiles with a band number that the shader receives along with the sampling. The
 * band is derived once, when the integer setting changes, and drawTile reuses it for every tile.
 */
#include "Zava/Map/Layers/LayerSatellite.h"

#include "Zava/Graphics/Drawer/SatelliteShader.h"
#include "Zava/Map/Layers/WeatherTilesDrawn.h"

LayerSatellite::LayerSatellite(std::string name, SatelliteShader* shader)
    : LayerPatchesInterpolationBase(std::move(name), 3, false), mShader(shader) {}

// Upper limits are inclusive and tested in rising order: 209 gives 0, 210 and 250 give 1, 251
// gives 2, and anything above 450 gives 6. Negative levels fall into band 0.
int LayerSatellite::bandForLevel(int flightLevel) {
    if (flightLevel <= 209) {
        return 0;
    }
    if (flightLevel <= 250) {
        return 1;
    }
    if (flightLevel <= 300) {
        return 2;
    }
    if (flightLevel <= 350) {
        return 3;
    }
    if (flightLevel <= 400) {
        return 4;
    }
    if (flightLevel <= 450) {
        return 5;
    }
    return 6;
}

void LayerSatellite::setIntSetting(int value) {
    LayerPatchesInterpolationBase::setIntSetting(value);
    mBand = bandForLevel(value);
}

void LayerSatellite::drawTile(const float* quad, const float* texCoords, int, int) {
    const PatchSampling sampling = computeSampling(quad, texCoords);
    if (mShader != nullptr) {
        mShader->draw(quad, texCoords, getKind(), mBand, sampling.x, sampling.y);
        WeatherTilesDrawn::record();
        countTileDrawn();
    }
}
