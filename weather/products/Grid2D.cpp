/*
 * Decides which stored frame a 2-D tile is read from and returns textures, single values and route
 * samples out of it. Two times are kept: the selected one in the base class and the resolved one
 * here, which is the probe time that found a frame. Tile, value and route queries for the current
 * time go through currentTileTime, which falls back tile by tile; their counterparts take explicit
 * times from the caller. Tiles come from the descriptor manager through findTileData and
 * findTileDataAt, which hand over both observers, so setObservers has to run before the loads
 * those should hear about.
 */
#include "weather/products/Grid2D.h"

#include "flightplan/geodesy/TileIds.h"

#include "weather/store/IWxDescriptorManager.h"
#include "weather/store/WxStoreLock.h"
#include "weather/records/WxDescriptorRecords.h"
#include "weather/tiledata/TileDataCommon.h"
#include "weather/tiledata/TileTexture.h"

#include <map>
#include <utility>

template <typename T>
CGrid2D<T>::CGrid2D(Zava::IWxDescriptorManager* descriptorManager, WPDSource::Type sourceType)
    : CBasicData(descriptorManager, sourceType), mResolvedTime(getSelectedTime()) {}

template <typename T>
CGrid2D<T>::~CGrid2D() {
    // A product without a source of its own skips the call. For a CGrid2D_01 the derived
    // destructor has already made it, so disconnect() runs twice on one object.
    if (mSourceType != kNoSource) {
        disconnect();
    }
}

template <typename T>
void CGrid2D<T>::setObservers(CBasicData* descriptorObserver, CBasicData* loadObserver) {
    // Both pointers are borrowed: this class does not delete them, and they stay null until set
    // here.
    mDescriptorObserver = descriptorObserver;
    mLoadObserver = loadObserver;
}

template <typename T>
bool CGrid2D<T>::hasTileData(int column, int row, std::int64_t referenceTime, std::int64_t frameTime) {
    return mDescriptorManager &&
           mDescriptorManager->containsTile(mDownloadName, referenceTime, frameTime, column, row);
}

// Searches around the selected time, not the resolved one. A probe that holds the tile answers
// with its own time, so the tolerance test in searchNearest passes by itself. With 12000 selected
// and 600 allowed each way, the probes are 12000, 12300, 12600, then 12000, 11700, 11400; a
// backward hit wins over a forward one.
template <typename T>
std::int64_t CGrid2D<T>::nearestTileTime(int column, int row) {
    // Downloads asked at different times (a slow one, one cut and asked again) leave groups of tiles with
    // frames of their own times. A tile that lacks a frame at the product's time shows its own nearest one
    // within the same tolerances, as the product would were that group all it had.
    return searchNearest(getSelectedTime(), mBackward, mForward, [&](std::int64_t probe) {
        return hasTileData(column, row, probe, probe) ? probe : std::int64_t{0};
    });
}

template <typename T>
std::int64_t CGrid2D<T>::currentTileTime(int column, int row) {
    // The atomic is read once, so the time that was checked is the time returned even if another
    // thread resolves anew in between.
    const std::int64_t resolved = mResolvedTime;
    return hasTileData(column, row, resolved, resolved) ? resolved : nearestTileTime(column, row);
}

template <typename T>
bool CGrid2D<T>::hasCurrentTileData(int column, int row) {
    return currentTileTime(column, row) != 0;
}

template <typename T>
void CGrid2D<T>::setTime(std::int64_t time) {
    // Stored before the base call, so code run from that call already reads the new time. No
    // search happens here: the raw time stands as resolved until resolveTime or setTimeWindow
    // looks for a frame.
    mResolvedTime = time;
    CBasicData::setTime(time);
}

template <typename T>
std::int64_t CGrid2D<T>::getIssueTime(std::int64_t referenceTime, std::int64_t frameTime) {
    return mDescriptorManager ? mDescriptorManager->getIssueTime(mDownloadName, referenceTime, frameTime) : 0;
}

template <typename T>
std::int64_t CGrid2D<T>::getCurrentIssueTime() {
    const std::int64_t resolved = mResolvedTime;
    return getIssueTime(resolved, resolved);
}

template <typename T>
std::int64_t CGrid2D<T>::findNearestTime(std::int64_t time, std::int64_t backward, std::int64_t forward) {
    // An exact hit is taken as it is, without comparing the issue time with the tolerances.
    if (hasIssueAt(time)) {
        return time;
    }
    // Here a probe answers with the issue time of its frame, which must itself lie within the
    // tolerance. With time 12000 and 600 back, a probe at 11700 whose issue time is 11000 is
    // refused, being 1000 away.
    return searchNearest(time, backward, forward, [this](std::int64_t probe) { return getIssueTime(probe, probe); });
}

template <typename T>
std::int64_t CGrid2D<T>::resolveTime() {
    const std::int64_t selected = mSelectedTime;
    const std::int64_t found = findNearestTime(selected, mBackward, mForward);
    // When nothing is near, the selected time is stored instead of 0, so mResolvedTime does not
    // take on the "none" value of the search.
    mResolvedTime = found != 0 ? found : selected;
    return mResolvedTime;
}

template <typename T>
bool CGrid2D<T>::hasTimeNear(std::int64_t time, std::int64_t backward, std::int64_t forward) {
    return findNearestTime(time, backward, forward) != 0;
}

template <typename T>
void CGrid2D<T>::setTimeWindow(std::int64_t time, std::int64_t backward, std::int64_t forward) {
    // The tolerances are stored as well as used, because nearestTileTime and resolveTime read them
    // again later.
    mBackward = backward;
    mForward = forward;
    const std::int64_t found = findNearestTime(time, backward, forward);
    mResolvedTime = found != 0 ? found : time;
    // The base version is called on purpose: this class's setTime would overwrite the resolved
    // time just found with the raw one.
    CBasicData::setTime(time);
}

template <typename T>
bool CGrid2D<T>::getTextureData(int column, int row, TextureDataInfo<T>& info, std::int64_t referenceTime,
                                std::int64_t frameTime) {
    // The cast gives null both for a missing tile and for one with another sample type, and
    // copyPlaneToTexture receives that null.
    auto* tile =
        dynamic_cast<Zava::TileDataCommon<T>*>(findTileData(mDownloadName, referenceTime, frameTime, column, row));
    return Zava::copyPlaneToTexture(tile, 0, info);
}

template <typename T>
bool CGrid2D<T>::getCurrentTextureData(int column, int row, TextureDataInfo<T>& info) {
    // A copy that does not decode is marked so by its load, and the search passes it by next time: the
    // copies of the window are tried in one draw, so that the tile is drawn or known missing in it.
    constexpr int kCopiesTried = 16;
    for (int attempt = 0; attempt < kCopiesTried; ++attempt) {
        // Asked again on each attempt, since a failed load can change which time the search
        // returns; 0 means no candidate is left and ends the loop early.
        const std::int64_t time = currentTileTime(column, row);
        if (time == 0) {
            return false;
        }
        if (getTextureData(column, row, info, time, time)) {
            return true;
        }
    }
    return false;
}

// Returns zero for a missing tile, a tile of another type or a failed read, so callers cannot tell
// these from a stored zero.
template <typename T>
T CGrid2D<T>::sampleOf(Zava::BaseTileData* base, double latitude, double longitude) {
    auto* tile = dynamic_cast<Zava::TileDataCommon<T>*>(base);
    T value{};
    if (tile == nullptr ||
        !tile->GetValue(static_cast<float>(latitude), static_cast<float>(longitude), &value, 0)) {
        return T{};
    }
    return value;
}

// Shared by both route queries, which differ only in timeOf. It gives one value per point, in the
// order of the points.
template <typename T>
template <typename TimeOf>
bool CGrid2D<T>::sampleEachTile(const std::vector<LatLon>& points, std::vector<T>& values, TimeOf timeOf) {
    if (points.size() < 2 || mDescriptorManager == nullptr) {
        return false;
    }
    // Every slot starts at zero, so points skipped below keep it. This precedes the lock, so a
    // failed lock returns false with zeros in values.
    values.assign(points.size(), T{});
    // Held until the function returns, so the time lookups and the tile reads of the whole route
    // happen under one lock.
    const Zava::WxStoreLock store(*mDescriptorManager);
    if (!store.locked()) {
        return false;
    }
    // Tiles stored at different times come from different frames: each point reads its own tile's, the
    // frame the map draws that tile from.
    std::map<std::pair<int, int>, Times> tileTimes;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const LatLon& point = points[i];
        int column = 0;
        int row = 0;
        zuz::com::tileIndexesOfPosition(point.latitude, point.longitude, column, row);
        // timeOf may search many probes, so it runs once per tile: 200 points across 3 tiles cost
        // 3 calls. Points of one tile thereby also share one frame.
        const auto [known, added] = tileTimes.try_emplace({column, row});
        if (added) {
            known->second = timeOf(column, row);
        }
        const auto [referenceTime, frameTime] = known->second;
        if (frameTime == 0) {
            continue;
        }
        Zava::BaseTileData* tile =
            findTileDataAt(mDownloadName, referenceTime, frameTime, point.latitude, point.longitude);
        values[i] = sampleOf(tile, point.latitude, point.longitude);
    }
    return true;
}

template <typename T>
bool CGrid2D<T>::sampleAlong(const std::vector<LatLon>& points, std::vector<T>& values, std::int64_t referenceTime,
                             std::int64_t frameTime) {
    return sampleEachTile(points, values, [=](int, int) { return Times(referenceTime, frameTime); });
}

template <typename T>
bool CGrid2D<T>::sampleAlongCurrent(const std::vector<LatLon>& points, std::vector<T>& values) {
    return sampleEachTile(points, values, [this](int column, int row) {
        // The same time serves as reference and frame time; a 0 from here makes sampleEachTile
        // skip the tile's points.
        const std::int64_t time = currentTileTime(column, row);
        return Times(time, time);
    });
}

template <typename T>
bool CGrid2D<T>::getValueAt(float latitude, float longitude, T* out, std::int64_t referenceTime,
                            std::int64_t frameTime) {
    auto* tile = dynamic_cast<Zava::TileDataCommon<T>*>(
        findTileDataAt(mDownloadName, referenceTime, frameTime, latitude, longitude));
    return tile != nullptr && out != nullptr && tile->GetValue(latitude, longitude, out, 0);
}

template <typename T>
bool CGrid2D<T>::getCurrentValueAt(float latitude, float longitude, T* out) {
    int column = 0;
    int row = 0;
    // The shown time belongs to a tile, so the position is turned into tile indexes before the
    // time can be looked up.
    zuz::com::tileIndexesOfPosition(latitude, longitude, column, row);
    const std::int64_t time = currentTileTime(column, row);
    return time != 0 && getValueAt(latitude, longitude, out, time, time);
}

template <typename T>
Zava::BaseTileData* CGrid2D<T>::findTileData(const std::string& name, std::int64_t referenceTime,
                                             std::int64_t frameTime, int column, int row) {
    // The load observer goes first here, the reverse of the order in setObservers. Both are of the
    // same type, so the compiler would not notice a swap.
    return mDescriptorManager ? mDescriptorManager->getTileData(name, referenceTime, frameTime, column, row,
                                                                mLoadObserver, mDescriptorObserver)
                              : nullptr;
}

template <typename T>
Zava::BaseTileData* CGrid2D<T>::findTileDataAt(const std::string& name, std::int64_t referenceTime,
                                               std::int64_t frameTime, double latitude, double longitude) {
    return mDescriptorManager ? mDescriptorManager->getTileDataAt(name, referenceTime, frameTime, latitude,
                                                                  longitude, mLoadObserver, mDescriptorObserver)
                              : nullptr;
}

// The member bodies are only in this source file, so another sample type needs its own
// instantiation here to link.
template class CGrid2D<unsigned char>;
