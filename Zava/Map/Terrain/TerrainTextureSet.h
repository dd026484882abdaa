#pragma once

#include "Zava/Map/Terrain/WorldTexture.h"

#include <array>
#include <memory>
#include <string>

class LatLonBox;
class MapTexturesManager;
class SimpleTextureShader;

/// The earth's relief under the map: two whole-world textures always, and
/// when zoomed in 10-degree tiles in two resolutions, read on demand. Tiles
/// that are not installed leave the world texture showing. GUI thread only.
class TerrainTextureSet {
public:
    static constexpr int COLUMNS = 36;
    static constexpr int ROWS = 18;
    static constexpr const char* FOLDER = "Data/Map/TerrainTextures/";
    static constexpr const char* FINE_FOLDER = "v1b_w_512_p/";
    static constexpr const char* COARSE_FOLDER = "v1b_w_256_p/";
    static constexpr const char* WORLD_FOLDER = "v1b_w_PA_ALL_1024_128/";
    /// Per frame: tiles read from disk and tiles moved to video memory.
    static constexpr int DISK_LOADS_PER_FRAME = 2;
    static constexpr int UPLOADS_PER_FRAME = 15;

    /// The shaders are not owned and must outlive the set.
    TerrainTextureSet(SimpleTextureShader* terrainShader, SimpleTextureShader* plainShader);
    /// As above, over the terrain tree at folder (relative to the resource
    /// folder, or absolute) and with the given tile caches.
    TerrainTextureSet(SimpleTextureShader* terrainShader, SimpleTextureShader* plainShader, const std::string& folder,
                      std::unique_ptr<MapTexturesManager> fine, std::unique_ptr<MapTexturesManager> coarse);
    ~TerrainTextureSet();
    TerrainTextureSet(const TerrainTextureSet&) = delete;
    TerrainTextureSet& operator=(const TerrainTextureSet&) = delete;

    void draw(const LatLonBox& visible, double zoom);
    void setPlain(bool plain) { mPlain = plain; }
    /// Whether the last draw showed every tile of its view that exists and can be read.
    bool isComplete() const { return mComplete; }
    bool isPlain() const { return mPlain; }
    void update(double seconds);

    bool hasTile(int column, int row) const { return mPresence[static_cast<std::size_t>(row * COLUMNS + column)]; }
    unsigned int getWestTexture() const { return mWorld.west.name; }
    unsigned int getEastTexture() const { return mWorld.east.name; }
    MapTexturesManager& getFineCache() { return *mFine; }
    MapTexturesManager& getCoarseCache() { return *mCoarse; }

    /// The cell of tile i (0..19) of the area whose north-west corner is (longitude, latitude).
    static void tileCell(int longitude, int latitude, int i, int& column, int& row);
    /// The grid column of longitude index j (floor(longitude / 10)) and the
    /// longitude shift of the world copy it lies in.
    static void cellColumn(int j, int& column, int& offset);

private:
    void registerTiles(const std::string& area);
    void loadWorldTextures();
    void drawWorld(const LatLonBox& visible);
    void drawTiles(const LatLonBox& visible, MapTexturesManager& cache);
    /// The texture's s from inset to 1 - inset on the quad.
    void drawQuad(unsigned int texture, bool bind, float inset, double west, double south, double east, double north);

    std::string mFolder;
    std::unique_ptr<MapTexturesManager> mFine;
    std::unique_ptr<MapTexturesManager> mCoarse;
    std::array<bool, COLUMNS * ROWS> mPresence{};
    WorldTexturePair mWorld;
    bool mPlain = false;
    bool mComplete = true;
    SimpleTextureShader* mPlainShader;
    SimpleTextureShader* mTerrainShader;
    SimpleTextureShader* mCurrentShader = nullptr;
};
