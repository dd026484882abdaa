#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class IWxDataManager;

/// Computes the process-wide tile state table from the weather products: the
/// base of the tile coverage layers and of the radar patches.
class LayerTileInfoBase {
public:
    /// A product group the tiles are checked against, with its display name.
    struct ProductSource {
        int group;
        std::string name;
    };

    /// Fills in the ids ("2<row>-<column>") of the tiles the weather download asks for.
    using RequestedTileIds = std::function<void(std::vector<std::string>&)>;

    /// weather may be none: every switched-on product then counts as missing.
    explicit LayerTileInfoBase(IWxDataManager* weather);
    virtual ~LayerTileInfoBase() = default;
    LayerTileInfoBase(const LayerTileInfoBase&) = delete;
    LayerTileInfoBase& operator=(const LayerTileInfoBase&) = delete;

    /// Recomputes the state of every visible tile and clears the dirty flag.
    void updateTileStates();
    /// Recomputes the screen rectangle of every visible tile.
    void updateTileGeometry();
    /// Tiles the products' stores have found unreadable so far, summed over the stores.
    std::uint64_t unreadableTileCount() const;
    const std::vector<ProductSource>& getProductSources() const { return mSources; }
    /// Without a source every tile a product serves counts as asked for.
    void setRequestedTiles(RequestedTileIds source) { mRequestedTiles = std::move(source); }

protected:
    double degreesPerPixel;

private:
    IWxDataManager* mWeather;
    RequestedTileIds mRequestedTiles;
    std::vector<ProductSource> mSources;
};
