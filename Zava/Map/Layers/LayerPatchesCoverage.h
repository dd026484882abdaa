#pragma once

#include "Zava/Map/Layers/LayerPatches.h"

class SimpleTextureShader;

/// The radar coverage patches: opaque where the radar has coverage, drawn
/// only on the tiles of the built-in coverage table unless every tile counts.
class LayerPatchesCoverage : public LayerPatches {
public:
    /// The shader is not owned; none draws nothing.
    LayerPatchesCoverage(std::string name, SimpleTextureShader* shader);

    void setAllTilesCovered(bool all) { mAllTilesCovered = all; }
    bool getAllTilesCovered() const { return mAllTilesCovered; }

protected:
    void beginDraw() override;
    void endDraw() override;
    void drawTile(const float* quad, const float* texCoords, int column, int row) override;

private:
    SimpleTextureShader* mShader;
    bool mAllTilesCovered = false;
};
