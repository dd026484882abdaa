#pragma once

#include "Zava/Graphics/Drawer/InterpolationShader.h"

/// Satellite cloud tops: the palette patches, with an optional highlight of one level's outline.
class SatelliteShader : public InterpolationShader {
public:
    using InterpolationShader::InterpolationShader;

    int draw(const float* positions, const float* texCoords, unsigned int row, int highlightValue, float offsetX,
             float offsetY);

protected:
    int build() override;

private:
    int edgeColor = -1;
    int highlight = -1;
    int texOffset = -1;
};
