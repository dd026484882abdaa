#pragma once

#include "Zava/Graphics/Drawer/GlExtensions.h"
#include "weather/records/TextureDataInfo.h"

#include <functional>

/// Fills the record of tile (column, row); true when it did.
using TileTextureProvider = std::function<bool(int column, int row, TextureDataInfoUni& info)>;
/// Fills the record of tile (column, row) at a level of a product with levels.
using LevelTileTextureProvider = std::function<bool(int column, int row, int level, TextureDataInfoUni& info)>;

/// Common base of the tile texture managers: binds the texture of a tile and
/// holds the callables through which a manager asks a product for tile data.
class TextureManager : public GlExtensions {
public:
    TextureManager() = default;
    explicit TextureManager(TileTextureProvider provider) : tileProvider(std::move(provider)) {}
    explicit TextureManager(LevelTileTextureProvider provider) : levelTileProvider(std::move(provider)) {}
    ~TextureManager() override = default;

    virtual unsigned int boundTexture() const = 0;
    /// Makes the tile's texture current on GL_TEXTURE_2D; the last two arguments are the subclass's.
    virtual bool bind(int column, int row, int a, int b) = 0;
    virtual void clear() = 0;

    const TileTextureProvider& getTileProvider() const { return tileProvider; }
    const LevelTileTextureProvider& getLevelTileProvider() const { return levelTileProvider; }

protected:
    TileTextureProvider tileProvider;
    LevelTileTextureProvider levelTileProvider;
};
