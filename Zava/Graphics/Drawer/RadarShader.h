#pragma once

#include "Zava/Graphics/Drawer/InterpolationShader.h"

/// Radar tiles: the palette patches, with the areas outside radar coverage (unit 1) shaded.
class RadarShader : public InterpolationShader {
public:
    using InterpolationShader::InterpolationShader;

    int draw(const float* positions, const float* texCoords, unsigned int row, bool drawCoverageFlag,
             float offsetX, float offsetY, const float* edgeColorValue);

protected:
    int build() override;

private:
    int coverageSampler = -1;
    int edgeColor = -1;
    int texOffset = -1;
    int drawCoverage = -1;
};
