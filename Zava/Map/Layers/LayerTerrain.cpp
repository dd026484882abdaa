/*
 * Draws the map background through a texture set it owns, and marks itself changed after each draw
 * that leaves the set incomplete.
 */
#include "Zava/Map/Layers/LayerTerrain.h"

#include "Zava/Map/Terrain/TerrainTextureSet.h"

LayerTerrain::LayerTerrain(std::string name, SimpleTextureShader* terrainShader, SimpleTextureShader* plainShader)
    : LayerTerrain(std::move(name), std::make_unique<TerrainTextureSet>(terrainShader, plainShader)) {}

LayerTerrain::LayerTerrain(std::string name, std::unique_ptr<TerrainTextureSet> textures)
    : Layer(std::move(name)), mTextures(std::move(textures)) {}

// Defaulted here because the header only forward-declares TerrainTextureSet, and unique_ptr needs
// the complete type to delete it.
LayerTerrain::~LayerTerrain() = default;

void LayerTerrain::draw(const LatLonBox& visible, const MapViewport&) {
    mTextures->draw(visible, getZoom());
    if (!mTextures->isComplete()) {
        markChanged();
    }
}

void LayerTerrain::update(double seconds) {
    mTextures->update(seconds);
}

void LayerTerrain::setPlain(bool plain) {
    mTextures->setPlain(plain);
    markChanged();
}
