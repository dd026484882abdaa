/*
 * Joins four regional radar networks into one gridded product. Each network has one index into
 * parallel arrays of source, name and resolved time, and its name is the key for both the
 * descriptor manager and the network's observers. New data from the manager re-resolves all four
 * times around the selected time, then tells the observers; setTime stores the given time without
 * a search. Tile reads try the networks in array order and take the first hit.
 */
#include "weather/products/Radar_01.h"

#include "flightplan/geodesy/TileIds.h"
#include "weather/records/WxDescriptorRecords.h"
#include "weather/store/IWxDescriptorManager.h"
#include "weather/store/WxStoreLock.h"

namespace {
constexpr std::array<WPDSource::Type, CRadar_01::kRadarCount> kRegionalSources = {2, 10, 11, 18};
// radarName returns a reference, so an index out of range needs a string that outlives the call.
const std::string kNoName;
}  // namespace

CRadar_01::CRadar_01(Zava::IWxDescriptorManager* descriptorManager) : CGrid2D(descriptorManager, kNoSource) {
    const std::int64_t now = getSelectedTime();
    for (int radar = 0; radar < kRadarCount; ++radar) {
        mRadarSources[radar] = kRegionalSources[radar];
        mRadarNames[radar] = WxProductCatalogue::getDownloadName(kRegionalSources[radar]);
        mRadarTimes[radar] = now;
    }
    // The composite covers a tile when at least one network does; mRadarSources must be filled
    // before this loop.
    for (int column = 0; column < kColumns; ++column) {
        for (int row = 0; row < kRows; ++row) {
            bool covered = false;
            for (const WPDSource::Type source : mRadarSources) {
                covered = covered || WxProductCatalogue::coversTile(source, column, row);
            }
            setTileCovered(column, row, covered);
        }
    }
    // Registration needs the names set above, as they are the keys. Each network gets its own
    // instantiation because the callback receives just the context pointer.
    if (mDescriptorManager != nullptr) {
        mDescriptorManager->registerCallback(mRadarNames[0], {this, &CRadar_01::onRegionalData<0>});
        mDescriptorManager->registerCallback(mRadarNames[1], {this, &CRadar_01::onRegionalData<1>});
        mDescriptorManager->registerCallback(mRadarNames[2], {this, &CRadar_01::onRegionalData<2>});
        mDescriptorManager->registerCallback(mRadarNames[3], {this, &CRadar_01::onRegionalData<3>});
    }
}

CRadar_01::~CRadar_01() { disconnect(); }

// The index travels as a template argument; context must be the same CRadar_01 pointer that the
// constructor bound.
template <int Radar>
void CRadar_01::onRegionalData(void* context) {
    static_cast<CRadar_01*>(context)->onRadarData(Radar);
}

void CRadar_01::onRadarData(int radar) {
    // Times come first so that observers reading them in their callback see the result of the new
    // data.
    resolveTime();
    notifyObservers();
    notifyRadarObservers(radar);
}

const std::string& CRadar_01::radarName(int radar) const { return isRadar(radar) ? mRadarNames[radar] : kNoName; }

std::int64_t CRadar_01::getRadarResolvedTime(int radar) const {
    return isRadar(radar) ? mRadarTimes[radar].load() : 0;
}

// Array order decides where coverage overlaps: a tile covered by networks 1 and 3 gives 1. The
// fallback 0 is a valid index, so callers use the result unchecked.
int CRadar_01::radarForTile(int column, int row) const {
    for (int radar = 0; radar < kRadarCount; ++radar) {
        if (WxProductCatalogue::coversTile(mRadarSources[radar], column, row)) {
            return radar;
        }
    }
    return 0;
}

int CRadar_01::radarForPosition(double latitude, double longitude) const {
    int column = 0;
    int row = 0;
    zuz::com::tileIndexesOfPosition(latitude, longitude, column, row);
    return radarForTile(column, row);
}

bool CRadar_01::hasTileData(int column, int row, std::int64_t referenceTime, std::int64_t frameTime) {
    return mDescriptorManager &&
           mDescriptorManager->containsTile(mRadarNames[radarForTile(column, row)], referenceTime, frameTime,
                                            column, row);
}

bool CRadar_01::anyNetworkHolds(int column, int row, std::int64_t time) {
    if (mDescriptorManager == nullptr) {
        return false;
    }
    // The tiles are read from the networks in this order as well (findTileData).
    for (const std::string& name : mRadarNames) {
        if (mDescriptorManager->containsTile(name, time, time, column, row)) {
            return true;
        }
    }
    return false;
}

// The network's time may come from a frame that lacks this tile, so the tile is checked by itself
// first. The search lambda answers with the probe, or 0 when no network holds the tile then.
std::int64_t CRadar_01::currentTileTime(int column, int row) {
    const std::int64_t resolved = mRadarTimes[radarForTile(column, row)];
    if (anyNetworkHolds(column, row, resolved)) {
        return resolved;
    }
    return searchNearest(resolved, mBackward, mForward, [&](std::int64_t probe) {
        return anyNetworkHolds(column, row, probe) ? probe : std::int64_t{0};
    });
}

std::string CRadar_01::getTileText(int column, int row) const {
    return isRadarCoverageTile(column, row) ? std::string() : std::string("Radar coverage unavailable");
}

void CRadar_01::setTime(std::int64_t time) {
    // The selected time and all four network times are stored before the first callback runs, so
    // no observer sees a mix of old and new.
    mSelectedTime = time;
    mResolvedTime = time;
    for (auto& radarTime : mRadarTimes) {
        radarTime = time;
    }
    notifyObservers();
    for (int radar = 0; radar < kRadarCount; ++radar) {
        notifyRadarObservers(radar);
    }
}

std::int64_t CRadar_01::getRadarIssueTime(int radar, std::int64_t referenceTime, std::int64_t frameTime) {
    if (!isRadar(radar) || mDescriptorManager == nullptr) {
        return 0;
    }
    return mDescriptorManager->getIssueTime(mRadarNames[radar], referenceTime, frameTime);
}

std::int64_t CRadar_01::getCurrentRadarIssueTime(int radar) {
    // Checked here too, since mRadarTimes is indexed before getRadarIssueTime makes its own check.
    if (!isRadar(radar)) {
        return 0;
    }
    const std::int64_t resolved = mRadarTimes[radar];
    return getRadarIssueTime(radar, resolved, resolved);
}

// Takes the first nonzero issue in array order, not the newest: issues 0, 500, 900, 0 give 500.
std::int64_t CRadar_01::getIssueTime(std::int64_t referenceTime, std::int64_t frameTime) {
    for (int radar = 0; radar < kRadarCount; ++radar) {
        const std::int64_t issue = getRadarIssueTime(radar, referenceTime, frameTime);
        if (issue != 0) {
            return issue;
        }
    }
    return 0;
}

std::int64_t CRadar_01::getCurrentIssueTime() { return CBasicData::getCurrentIssueTime(); }

void CRadar_01::addObserver(const Zava::CallbackBinding& binding) { mObservers.registerCallback(kObserverName, binding); }

void CRadar_01::notifyObservers() { mObservers.call(kObserverName); }

void CRadar_01::addRadarObserver(int radar, const Zava::CallbackBinding& binding) {
    if (isRadar(radar)) {
        mObservers.registerCallback(mRadarNames[radar], binding);
    }
}

void CRadar_01::notifyRadarObservers(int radar) {
    if (isRadar(radar)) {
        mObservers.call(mRadarNames[radar]);
    }
}

// The exact time wins over a search when the network has an issue for it. Callers read 0 as
// nothing found and choose their own fallback.
std::int64_t CRadar_01::findNearestRadarTime(int radar, std::int64_t time, std::int64_t backward,
                                             std::int64_t forward) {
    if (!isRadar(radar)) {
        return 0;
    }
    if (getRadarIssueTime(radar, time, time) != 0) {
        return time;
    }
    return searchNearest(time, backward, forward,
                         [&](std::int64_t probe) { return getRadarIssueTime(radar, probe, probe); });
}

// Networks without a match fall back to the selected time. With 1200 selected and finds of 900, 0,
// 1200 and 600, the stored times are 900, 1200, 1200 and 600; the return value is the last
// network's, 600.
std::int64_t CRadar_01::resolveTime() {
    const std::int64_t selected = mSelectedTime;
    std::int64_t last = selected;
    for (int radar = 0; radar < kRadarCount; ++radar) {
        const std::int64_t found = findNearestRadarTime(radar, selected, mBackward, mForward);
        last = found != 0 ? found : selected;
        mRadarTimes[radar] = last;
    }
    return last;
}

bool CRadar_01::hasTimeNear(std::int64_t time, std::int64_t backward, std::int64_t forward) {
    for (int radar = 0; radar < kRadarCount; ++radar) {
        if (findNearestRadarTime(radar, time, backward, forward) != 0) {
            return true;
        }
    }
    return false;
}

void CRadar_01::setTimeWindow(std::int64_t time, std::int64_t backward, std::int64_t forward) {
    mSelectedTime = time;
    // The window is kept because resolveTime and currentTileTime search with it later.
    mBackward = backward;
    mForward = forward;
    for (int radar = 0; radar < kRadarCount; ++radar) {
        const std::int64_t found = findNearestRadarTime(radar, time, backward, forward);
        mRadarTimes[radar] = found != 0 ? found : time;
        mSelectedTime = mRadarTimes[radar].load();
        notifyRadarObservers(radar);
        notifyObservers();
    }
}

// The name passed in is ignored: the networks' own names are tried instead, and null means that
// none of them returned a tile.
Zava::BaseTileData* CRadar_01::findTileData(const std::string&, std::int64_t referenceTime, std::int64_t frameTime,
                                            int column, int row) {
    if (mDescriptorManager == nullptr) {
        return nullptr;
    }
    for (const std::string& name : mRadarNames) {
        if (auto* tile = mDescriptorManager->getTileData(name, referenceTime, frameTime, column, row)) {
            return tile;
        }
    }
    return nullptr;
}

Zava::BaseTileData* CRadar_01::findTileDataAt(const std::string&, std::int64_t referenceTime,
                                              std::int64_t frameTime, double latitude, double longitude) {
    if (mDescriptorManager == nullptr) {
        return nullptr;
    }
    for (const std::string& name : mRadarNames) {
        if (auto* tile = mDescriptorManager->getTileDataAt(name, referenceTime, frameTime, latitude, longitude)) {
            return tile;
        }
    }
    return nullptr;
}
