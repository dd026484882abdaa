#pragma once

#include "Zava/Graphics/Utils/TextureImage.h"
#include "Zava/Graphics/Utils/TextureManager.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>

enum LayerTileTextureState : std::int32_t {
    TileTextureReady = 0,
    TileTextureLent = 1,
    TileTextureReleased = 3,
};

/// The texture of one tile and frame of a patch layer.
struct LayerTileTexture {
    std::int32_t column = 0;
    std::int32_t row = 0;
    std::int32_t frame = 0;
    TextureImage image;
    std::list<LayerTileTexture*>::iterator listPosition;
    bool listed = false;
    std::int64_t texture = -1;
    std::int32_t state = TileTextureReleased;
    std::int32_t lastUse = 0;
};

/// Turns weather tile samples of the 12 x 8 coverage tiles into single-channel
/// textures, recycling texture objects of equal size between tiles and
/// releasing those not drawn for ten frames. GUI thread only.
class LayerTextureManager : public TextureManager {
public:
    static constexpr int COLUMNS = 12;
    static constexpr int ROWS = 8;

    explicit LayerTextureManager(TileTextureProvider provider);
    explicit LayerTextureManager(LevelTileTextureProvider provider);
    ~LayerTextureManager() override;

    unsigned int boundTexture() const override { return mBoundTexture; }
    /// (column 0-11, row 0-7, level, frame)
    bool bind(int column, int row, int level, int frame) override;
    void clear() override;

    /// The tile's record, fetched through the provider on first need.
    virtual std::shared_ptr<TextureDataInfoUni> getTileData(int column, int row, int level);
    /// Converts width x height samples in place into texture values; false when there is nothing to draw.
    virtual bool preparePixels(int width, int height, unsigned char* pixels);

    int frameCount(int column, int row, int level);
    LatLonBox getTileBox(int column, int row, int level, int frame);
    void nextFrame();

    int boundWidth() const { return mBoundWidth; }
    int boundHeight() const { return mBoundHeight; }
    std::int32_t frameCounter() const { return mFrameCounter; }
    /// Whether the last bind of the tile and frame found its data but nothing in it to draw
    /// (a coverage tile without a cell out of coverage): no failure, the tile is simply empty.
    bool isBlank(int column, int row, int frame) const { return mBlank.count(textureKey(column, row, frame)) > 0; }
    /// The entry of a tile and frame, or null (for tests and diagnostics).
    const LayerTileTexture* entry(int column, int row, int frame) const;

    static int textureKey(int column, int row, int frame) { return column + COLUMNS * row + COLUMNS * ROWS * frame; }

protected:
    bool isInitialised();
    /// Fills a new record through whichever provider the manager holds.
    void fetchTileData(int column, int row, int level, TextureDataInfoUni& info) const;

    std::map<int, std::shared_ptr<TextureDataInfoUni>> tileData;

private:
    bool ensurePrepared(int key, TextureDataInfoUni& data);
    bool bindEntry(LayerTileTexture& entry, const TextureDataInfoUni& data);
    bool uploadTexture(LayerTileTexture& entry);
    void createTexture(LayerTileTexture& entry);
    std::list<LayerTileTexture*>& sizeList(const LayerTileTexture& entry);
    void releaseAll();

    bool initialised = false;
    std::int32_t mFrameCounter = 0;
    unsigned int mBoundTexture = 0;
    int mBoundWidth = 0;
    int mBoundHeight = 0;
    std::map<int, std::list<LayerTileTexture*>> sizeLists;
    std::map<int, std::unique_ptr<LayerTileTexture>> textures;
    std::set<int> mBlank;
};

/// Radar coverage: cells of value 63 become opaque, every other cell empty.
class LayerTextureManagerCoverage : public LayerTextureManager {
public:
    explicit LayerTextureManagerCoverage(TileTextureProvider provider) : LayerTextureManager(std::move(provider)) {}
    bool preparePixels(int width, int height, unsigned char* pixels) override;
};

/// Interpolated patches: the tile data gets a one-cell border from its neighbours.
class LayerTextureManagerInterpolation : public LayerTextureManager {
public:
    explicit LayerTextureManagerInterpolation(TileTextureProvider provider)
        : LayerTextureManager(std::move(provider)) {}
    explicit LayerTextureManagerInterpolation(LevelTileTextureProvider provider)
        : LayerTextureManager(std::move(provider)) {}
    std::shared_ptr<TextureDataInfoUni> getTileData(int column, int row, int level) override;
};

/// Radar and satellite patches: "no coverage" cells (63) take the mean of their covered neighbours.
class LayerTextureManagerInterpolationCoverageChck : public LayerTextureManagerInterpolation {
public:
    explicit LayerTextureManagerInterpolationCoverageChck(TileTextureProvider provider)
        : LayerTextureManagerInterpolation(std::move(provider)) {}
    bool preparePixels(int width, int height, unsigned char* pixels) override;
};
