/*
 * Answers texture, route and single-value queries for products with several altitude levels, using
 * the selected time as both reference and frame time, with no search for a nearby frame. Each
 * query fetches a tile from the descriptor manager, selects a level on it and then reads plane 0.
 * The level is state of the tile, not an argument of the read, so SelectLevel has to come directly
 * before each read. The concrete products at the end fix the sample type and, for one of them, the
 * source type.
 */
#include "weather/products/Grid3D.h"

#include "weather/store/IWxDescriptorManager.h"
#include "weather/store/WxStoreLock.h"
#include "weather/records/WxDescriptorRecords.h"
#include "weather/tiledata/TileData3d.h"
#include "weather/tiledata/TileTexture.h"

#include <cmath>

template <typename T>
CGrid3D<T>::~CGrid3D() {
    // Derived destructors call disconnect() too, so it runs more than once for one object of those
    // classes.
    disconnect();
}

template <typename T>
bool CGrid3D<T>::hasTileData(int column, int row, std::int64_t referenceTime, std::int64_t frameTime) {
    return mDescriptorManager &&
           mDescriptorManager->containsTile(mDownloadName, referenceTime, frameTime, column, row);
}

template <typename T>
bool CGrid3D<T>::hasCurrentTileData(int column, int row) {
    // Read once so that reference and frame time agree even if the selection changes meanwhile.
    const std::int64_t selected = mSelectedTime;
    return hasTileData(column, row, selected, selected);
}

template <typename T>
bool CGrid3D<T>::getLevelTextureData(int column, int row, int level, TextureDataInfo<T>& info) {
    Zava::TileData3d<T>* tile = nullptr;
    if (mDescriptorManager != nullptr) {
        const std::int64_t selected = mSelectedTime;
        tile = dynamic_cast<Zava::TileData3d<T>*>(
            mDescriptorManager->getTileData(mDownloadName, selected, selected, column, row));
    }
    // SelectLevel may return a level other than the one asked for; only an exact match counts, so
    // a neighbouring level is not shown in its place.
    const bool levelSelected = tile != nullptr && tile->SelectLevel(level) == level;
    return Zava::copyPlaneToTexture(levelSelected ? tile : nullptr, 0, info);
}

template <typename T>
bool CGrid3D<T>::sampleAlongLevels(const std::vector<LatLon>& points, int firstLevel, int endLevel,
                                   std::vector<std::vector<T>>& values) {
    if (points.size() < 2 || mDescriptorManager == nullptr) {
        return false;
    }
    // The end level is excluded: 10 to 14 gives 4 rows, values[0] for level 10 and values[3] for
    // level 13. A reversed range counts as 0 rather than wrapping to a huge unsigned number.
    const std::size_t levelCount = endLevel > firstLevel ? static_cast<std::size_t>(endLevel - firstLevel) : 0;
    if (levelCount > 0) {
        values.resize(levelCount);
        for (auto& level : values) {
            level.assign(points.size(), T{});
        }
    }
    // Kept for the whole loop, because the tile pointers fetched below are used under it.
    const Zava::WxStoreLock store(*mDescriptorManager);
    if (!store.locked()) {
        return false;
    }
    const std::int64_t selected = mSelectedTime;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const LatLon& point = points[i];
        // Each tile from the frame the map draws it from: issues stored at different times hold different tiles.
        auto* tile = dynamic_cast<Zava::TileData3d<T>*>(
            mDescriptorManager->getTileDataAt(mDownloadName, selected, selected, point.latitude, point.longitude));
        if (tile == nullptr) {
            continue;
        }
        // The tile is looked up once per point and its levels are then switched in turn, which
        // saves a lookup per level.
        for (std::size_t l = 0; l < levelCount; ++l) {
            const int level = firstLevel + static_cast<int>(l);
            T value{};
            if (tile->SelectLevel(level) == level &&
                tile->GetValue(static_cast<float>(point.latitude), static_cast<float>(point.longitude), &value, 0)) {
                // Written only after a successful read; otherwise the zero from the assign above
                // remains.
                values[l][i] = value;
            }
        }
    }
    return true;
}

template <typename T>
bool CGrid3D<T>::getLevelValueAt(float latitude, float longitude, int level, T* out) {
    // A null out is refused before any tile is requested, so such a call starts no lookup.
    if (mDescriptorManager == nullptr || out == nullptr) {
        return false;
    }
    const std::int64_t selected = mSelectedTime;
    auto* tile = dynamic_cast<Zava::TileData3d<T>*>(
        mDescriptorManager->getTileDataAt(mDownloadName, selected, selected, latitude, longitude));
    return tile != nullptr && tile->SelectLevel(level) == level && tile->GetValue(latitude, longitude, out, 0);
}

// These two sample types are the ones the concrete classes derive from; a further type has to be
// added here and as an extern declaration in the header.
template class CGrid3D<unsigned char>;
template class CGrid3D<short>;

CGrid3D_01::~CGrid3D_01() { disconnect(); }

CGrid3D_07::CGrid3D_07(Zava::IWxDescriptorManager* descriptorManager) : CGrid3D(descriptorManager, 14) {}

CGrid3D_07::~CGrid3D_07() { disconnect(); }
