#pragma once

#include "Zava/Graphics/Drawer/InterpolationShader.h"

/// Lightning tiles: the strike data of the tile with an icon (unit 1) placed and faded per strike cell.
class LightningShader : public InterpolationShader {
public:
    using InterpolationShader::InterpolationShader;

    void setTileTextureSize(int width, int height);
    int draw(const float* positions, const float* texCoords, float iconFadeValue, float offsetX, float offsetY,
             float zoomValue);

protected:
    int build() override;

private:
    int iconTexture = -1;
    int iconFade = -1;
    int tileTexSize = -1;
    int texOffset = -1;
    int zoom = -1;
    int tileTextureWidth = 0;
    int tileTextureHeight = 0;
};
