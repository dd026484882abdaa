#pragma once

#include "Zava/Map/Layers/LayerPatchesInterpolationBase.h"
#include "Zava/Map/Layers/LayerTileInfoBase.h"

class LayerTextureManager;
class RadarShader;

/// Radar patches: the palette picture with the areas outside the radar's
/// coverage (the coverage layer's texture on unit 1) shaded, and the edges of
/// tiles with missing data in their own colour.
class LayerRadar : public LayerPatchesInterpolationBase, public LayerTileInfoBase {
public:
    /// Shader and coverage texture manager are not owned; either may be none.
    LayerRadar(std::string name, RadarShader* shader, IWxDataManager* weather);

    void setCoverageTextureManager(LayerTextureManager* coverage) { mCoverage = coverage; }
    LayerTextureManager* getCoverageTextureManager() const { return mCoverage; }
    void setAllTilesCovered(bool all) { mAllTilesCovered = all; }
    /// Every tile when all tiles count as covered, otherwise the built-in coverage table.
    bool isCovered(int column, int row) const;
    /// The edge colour of a tile comes from the shared tile table.
    std::uint64_t getChangeGeneration() const override;

protected:
    void drawTile(const float* quad, const float* texCoords, int column, int row) override;
    void drawTileBox(const LatLonBox& box, int column, int row) override;

private:
    RadarShader* mShader;
    LayerTextureManager* mCoverage = nullptr;
    bool mAllTilesCovered = false;
    /// The tile being drawn has a coverage mask of its own; the white stand-in covers every pixel.
    bool mCoverageMaskBound = false;
};
