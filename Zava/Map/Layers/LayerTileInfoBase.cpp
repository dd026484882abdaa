/*
 * Works out for each visible tile which switched-on products have data there and where the tile
 * lies on screen. updateTileStates combines the product flags, each product's coverage and data,
 * and the tiles the download asks for; updateTileGeometry adds position and size. Both write to
 * the process-wide TileStateTable, so one object's update is what all the others read.
 */
#include "Zava/Map/Layers/LayerTileInfoBase.h"

#include "Zava/Map/CoverageTileGrid.h"
#include "Zava/Map/DrawManager.h"
#include "Zava/Map/Layers/TileStateTable.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Map/ProductFlags.h"
#include "flightplan/geodesy/TileIds.h"
#include "weather/data/IWxDataManager.h"
#include "weather/products/BasicData.h"
#include "weather/records/WxProductCatalogue.h"
#include "weather/store/IWxDescriptorManager.h"

#include <algorithm>
#include <array>

namespace {
constexpr std::array<int, 9> SOURCE_GROUPS = {PRODUCT_RADAR,  PRODUCT_SATELLITE, PRODUCT_LIGHTNING,
                                              PRODUCT_ICING,  PRODUCT_CB_TOPS,   PRODUCT_WINDS,
                                              PRODUCT_TURBULENCE, PRODUCT_NOWCAST, PRODUCT_CONRAD};

using TileFlags = std::array<bool, TileStateTable::COUNT>;

// Tiles are stored column by column, so column 2, row 3 is at 2 * ROWS + 3. Callers must check the
// range first: a row that is too large would land in the next column.
std::size_t tileIndex(int column, int row) {
    return static_cast<std::size_t>(column * TileStateTable::ROWS + row);
}

/// Whether the download asks for each tile; every tile without a source to ask.
TileFlags requestedTiles(const LayerTileInfoBase::RequestedTileIds& source) {
    TileFlags requested{};
    if (!source) {
        requested.fill(true);
        return requested;
    }
    std::vector<std::string> ids;
    source(ids);
    for (const std::string& id : ids) {
        int column = 0;
        int row = 0;
        // Ids that do not parse or lie off the grid are dropped; both tests have to pass before
        // the array is indexed.
        if (zuz::com::TileIdToTileIndexes(id.c_str(), column, row) && zuz::com::isTileInGrid(column, row)) {
            requested[tileIndex(column, row)] = true;
        }
    }
    return requested;
}

}  // namespace

LayerTileInfoBase::LayerTileInfoBase(IWxDataManager* weather)
    : degreesPerPixel(MapManager::getDegreesPerPixel()), mWeather(weather) {
    // TileState::missingProducts stores positions in mSources, so the order must not change once
    // states are computed.
    for (const int group : SOURCE_GROUPS) {
        mSources.push_back(ProductSource{group, WxProductCatalogue::getGroupDisplayName(group)});
    }
    TileStateTable::markDirty();
}

void LayerTileInfoBase::updateTileStates() {
    std::vector<CoverageTile> tiles;
    copyVisibleCoverageTiles(tiles);
    // A product serves more tiles than the download asks for: the others have no data to miss.
    const TileFlags asked = requestedTiles(mRequestedTiles);
    const bool radarOn = DrawManager::getProductFlag(PRODUCT_RADAR);
    const bool conRadOn = DrawManager::getProductFlag(PRODUCT_CONRAD);
    for (const auto& [column, row] : tiles) {
        TileState& state = TileStateTable::at(column, row);
        // Only the rectangle survives the reset. The screen position and half sizes are lost until
        // updateTileGeometry runs, so callers that need them run it afterwards.
        Zava::Rect rectangle = state.rectangle;
        state = TileState();
        state.rectangle = rectangle;
        bool radarNotRequested = false;
        bool conRadNotRequested = false;
        for (std::size_t j = 0; j < mSources.size(); ++j) {
            const int group = mSources[j].group;
            if (!DrawManager::getProductFlag(static_cast<unsigned>(group))) {
                continue;
            }
            ++state.productCount;
            // Products are looked up at each pass: the data manager makes them after the layers.
            CBasicData* product = mWeather != nullptr ? mWeather->GetWxProduct(group) : nullptr;
            // A product that does not exist leaves both values false and so counts as not
            // requested: missingCount rises, but the tile is not flagged missing for it.
            const bool present = product != nullptr && product->hasCurrentTileData(column, row);
            const bool requested = product != nullptr && product->isTileCovered(column, row) &&
                                   asked[tileIndex(column, row)];
            if (group == PRODUCT_RADAR) {
                state.radarCovered = isRadarCoverageTile(column, row);
            }
            // Three outcomes: not requested raises only missingCount, present adds text, and
            // requested without data also sets the missing flag. With one product of each kind,
            // productCount is 3, missingCount is 2 and missingProducts has one entry.
            if (!requested) {
                ++state.missingCount;
                radarNotRequested = radarNotRequested || group == PRODUCT_RADAR;
                conRadNotRequested = conRadNotRequested || group == PRODUCT_CONRAD;
            } else if (present) {
                state.text += product->getTileText(column, row);
            } else {
                ++state.missingCount;
                state.missing = true;
                state.missingProducts.push_back(static_cast<int>(j));
            }
        }
        if (radarOn || conRadOn) {
            // A tile flagged missing never gets this flag, so the two fills do not overlap. With
            // both products on, both must fail: radar outside its coverage while ConRad is
            // requested gives false.
            state.noRadarCoverage = !state.missing;
            if (radarOn) {
                state.noRadarCoverage = state.noRadarCoverage && (radarNotRequested || !state.radarCovered);
            }
            if (conRadOn) {
                state.noRadarCoverage = state.noRadarCoverage && conRadNotRequested;
            }
        }
    }
    TileStateTable::clearDirty();
}

// Products can share a store, and each store is counted once: two products on a store with 5
// unreadable tiles give 5, not 10.
std::uint64_t LayerTileInfoBase::unreadableTileCount() const {
    std::vector<const Zava::IWxDescriptorManager*> stores;
    std::uint64_t count = 0;
    for (const ProductSource& source : mSources) {
        const CBasicData* product = mWeather != nullptr ? mWeather->GetWxProduct(source.group) : nullptr;
        const Zava::IWxDescriptorManager* store = product != nullptr ? product->getDescriptorManager() : nullptr;
        if (store != nullptr && std::find(stores.begin(), stores.end(), store) == stores.end()) {
            stores.push_back(store);
            count += store->getUnreadableTileCount();
        }
    }
    return count;
}

void LayerTileInfoBase::updateTileGeometry() {
    std::vector<CoverageTile> tiles;
    copyVisibleCoverageTiles(tiles);
    for (const auto& [column, row] : tiles) {
        TileState& state = TileStateTable::at(column, row);
        const LatLonBox box = coverageTileBox(column, row);
        // Plain averages, as the grid places the tile: column 0's centre is 189.
        MapManager::latLonToScreen((box.south + box.north) / 2.0, (box.west + box.east) / 2.0, state.screenX,
                                   state.screenY);
        // Half the extent in pixels: a box 10 degrees wide at 0.05 degrees per pixel gives 10 /
        // 0.05 * 0.5 = 100. degreesPerPixel must not be zero.
        state.halfWidth = (box.east - box.west) / degreesPerPixel * 0.5;
        state.halfHeight = (box.north - box.south) / degreesPerPixel * 0.5;
        // Corners go in as left, top, right, bottom; the top takes the larger y, so y grows
        // upwards here.
        state.rectangle.setCorners(state.screenX - state.halfWidth, state.screenY + state.halfHeight,
                                   state.screenX + state.halfWidth, state.screenY - state.halfHeight);
    }
}
