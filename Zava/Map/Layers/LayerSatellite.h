#pragma once

#include "Zava/Map/Layers/LayerPatchesInterpolationBase.h"

class SatelliteShader;

/// Satellite cloud tops, with the outline of the band of the flight level highlighted.
class LayerSatellite : public LayerPatchesInterpolationBase {
public:
    /// The shader is not owned; none draws nothing.
    LayerSatellite(std::string name, SatelliteShader* shader);

    /// Also selects the band of the flight level.
    void setIntSetting(int value) override;
    int getBand() const { return mBand; }
    /// The cloud-top band 0-6 of a flight level in hundreds of feet.
    static int bandForLevel(int flightLevel);

protected:
    void drawTile(const float* quad, const float* texCoords, int column, int row) override;

private:
    SatelliteShader* mShader;
    int mBand = 0;
};
