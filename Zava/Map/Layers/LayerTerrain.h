#pragma once

#include "Zava/Map/Layers/Layer.h"

#include <memory>

class SimpleTextureShader;
class TerrainTextureSet;

/// The map's background: terrain relief, or a plain muted picture of it. It is
/// drawn whether the layer is shown or not, since everything else lies on it.
class LayerTerrain : public Layer {
public:
    LayerTerrain(std::string name, SimpleTextureShader* terrainShader, SimpleTextureShader* plainShader);
    LayerTerrain(std::string name, std::unique_ptr<TerrainTextureSet> textures);
    ~LayerTerrain() override;

    void draw(const LatLonBox& visible, const MapViewport& viewport) override;
    void update(double seconds) override;
    void setPlain(bool plain);
    /// A view whose tiles are still loading counts as changed until all are drawn.
    bool reportsChanges() const override { return true; }
    bool fixedToGround() const override { return true; }

    TerrainTextureSet& getTextures() { return *mTextures; }

private:
    std::unique_ptr<TerrainTextureSet> mTextures;
};
