/*
 * Keeps the weather products in memory as a tree of product, issue, frame and tile entry, loads
 * tile data on demand and purges what is old. Init() rebuilds the tree from disk and
 * storeReceivedData() adds packages; both send entries through mergeStoredEntry() to
 * mergeProduct(), then announce the products touched. Tile data queries end in queryTile(), which
 * returns raw pointers, so data that a merge or purge takes out waits in mDeposit until the next
 * purge. mStoreMutex guards the store, cache, deposit and folder list, mStopMutex the flags of the
 * purge thread.
 */
#include "weather/store/WxDescriptorManager.h"

#include "flightplan/geodesy/TileIds.h"
#include "framework/files/FileSystemUtils.h"
#include "framework/files/PathNames.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/notifications/INotificationManager.h"
#include "framework/platform/PlatformHelpers.h"
#include "framework/threads/ThreadUtils.h"
#include "framework/time/CurrentTime.h"
#include "messaging/payloads/DispatcherPayloads.h"
#include "weather/records/WxProductTables.h"
#include "weather/store/WxPackageStorage.h"
#include "weather/store/WxTreeLoader.h"
#include "weather/tiledata/BaseTileData.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <iostream>

namespace Zava {
namespace {

using zuz::modules::WXDS;
// Products that are not split into tiles are stored and asked for under this id.
const char* const kWholeProductTile = "1-1";
// The id under which the text products ask for every fragment of a frame.
const char* const kAllFragments = "0-0";

// Gives an empty path when the platform names no cache folder. The file name is appended without a
// separator, so the folder has to bring its own.
std::string cacheFilePath(const char* fileName, const char* operation) {
    const std::string folder = PlatformHelpers::getInstance().folderPath(IPlatformHelpers::FOLDER_CACHE, "");
    if (folder.empty()) {
        ZUZ_LOG(zuz::LOG_ERROR, WXDS, "IWxDescriptorManager::" << operation << "(...): platformHelpers are NULL");
        return {};
    }
    return folder + fileName;
}

int searchMode(const std::string& product) { return isTextProductName(product) ? 2 : 1; }

template <typename Visit>
void forEachEntry(WxFrame& frame, Visit visit) {
    for (auto& [id, entry] : frame.tiles) {
        visit(entry);
    }
    for (auto& [id, entry] : frame.fragments) {
        visit(entry);
    }
}

/// The entries a query for the id answers from: the tile, else the fragment of that id,
/// else, for the id of all fragments, every fragment of the frame.
std::vector<WxTileEntry*> entriesOf(WxFrame& frame, const std::string& tileId) {
    // The pointers lead into the frame itself, so they hold only while the frame lives and, for a
    // stored one, while the store lock is held.
    std::vector<WxTileEntry*> entries;
    if (const auto tile = frame.tiles.find(tileId); tile != frame.tiles.end()) {
        entries.push_back(&tile->second);
    } else if (const auto fragment = frame.fragments.find(tileId); fragment != frame.fragments.end()) {
        entries.push_back(&fragment->second);
    } else if (tileId == kAllFragments) {
        for (auto& [id, entry] : frame.fragments) {
            entries.push_back(&entry);
        }
    }
    return entries;
}

}  // namespace

std::string IWxDescriptorManager::getTileReportFilePath() {
    return cacheFilePath("tilereport.sqlite3", "getTileReportFilePath");
}

std::string IWxDescriptorManager::getTileSizeFilePath() {
    return cacheFilePath("tilesize.sqlite3", "getTileSizeFilePath");
}

WxDescriptorManager::WxDescriptorManager() = default;

// The thread works on members of this object, so it has to end before they are destroyed;
// destroying a joinable std::thread would also end the program.
WxDescriptorManager::~WxDescriptorManager() { joinPurgeThread(); }

void WxDescriptorManager::setNotificationManager(zuz::INotificationManager* manager) { mNotifications = manager; }

// The purge loop reads the interval under the same mutex. It is not woken here, so a wait already
// begun keeps its old length.
void WxDescriptorManager::setPurgePollInterval(std::chrono::milliseconds interval) {
    const std::lock_guard guard(mStopMutex);
    mPollInterval = interval;
}

// After shutdown the guard comes back without the lock, so a caller has to test owns_lock() before
// it touches the store.
WxDescriptorManager::StoreLock WxDescriptorManager::lockStore() {
    StoreLock guard(mStoreMutex);
    if (mShutDown) {
        guard.unlock();
    }
    return guard;
}

// On EINVAL the mutex is already released again, so only a return of 0 may be followed by
// unlock(). Whoever uses getStore() needs this lock for as long as the reference is in use.
int WxDescriptorManager::lock() {
    mStoreMutex.lock();
    if (mShutDown) {
        mStoreMutex.unlock();
        return EINVAL;
    }
    return 0;
}

void WxDescriptorManager::unlock() { mStoreMutex.unlock(); }

WxDescriptorSet& WxDescriptorManager::getStore() { return mStore; }

// ---- initialisation and the rebuild from the tree ----

bool WxDescriptorManager::Init(const WxDescriptorManagerParam& param) {
    ZUZ_LOG(zuz::LOG_DEBG, WXDS, "WxDescriptorManager::Init");
    // Packages are kept out for the whole rebuild. Folders still waiting for deletion go in
    // releaseStore(), before the tree is read, so that they are not read back in.
    const std::lock_guard package(mPackageMutex);
    releaseStore();
    {
        const StoreLock guard(mStoreMutex);
        mParam = param;
        TrimTrailingPathSeparators(mParam.dataFolder);
        mWorkingFolder = mParam.dataFolder + "/temp";
        TrimTrailingPathSeparators(mWorkingFolder);
    }
    loadDataFromDisk();
    mInitialised = true;
    ZUZ_LOG(zuz::LOG_DEBG, WXDS, "WxDescriptorManager::Init done");
    return true;
}

void WxDescriptorManager::loadDataFromDisk() {
    ZUZ_LOG(zuz::LOG_INFO, WXDS, "WxDescriptorManager::LoadDataFromDisk started");
    // A fresh installation has no tree yet: make it, so that it counts as loaded (empty)
    // and the purge works from the first run.
    if (!IsDirectory(mParam.dataFolder)) {
        CreateDir(mParam.dataFolder);
    }
    {
        const std::lock_guard stored(mStoredProductsMutex);
        mStoredProducts.clear();
    }
    // Entries from disk take the same way as those of a package. Folders that the loader names are
    // only queued here; the next purge deletes them.
    const WxTreeLoader loader(mParam.dataFolder, [this](const std::string& product) { return maxAgeOf(product); });
    const bool listed = loader.load(
        currentTime(), [this](const WxStoredEntry& stored) { mergeStoredEntry(stored); },
        [this](const std::string& folder) {
            const StoreLock guard(mStoreMutex);
            mFoldersToDelete.push_back(folder);
        });
    // mLoaded is not set on this way out, so a purge thread waiting for a first load goes on
    // waiting until it is told to stop.
    if (!listed) {
        return;
    }
    ZUZ_LOG(zuz::LOG_INFO, WXDS, "WxDescriptorManager::LoadDataFromDisk loaded");
    announceStoredProducts();
    {
        // Set under the mutex that the purge thread waits with, so the change cannot fall between
        // its test and its sleep and be missed.
        const std::lock_guard stop(mStopMutex);
        mLoaded = true;
    }
    mStopSignal.notify_all();
    ZUZ_LOG(zuz::LOG_INFO, WXDS, "WxDescriptorManager::LoadDataFromDisk done");
}

// A product without a limit of its own gets the default. With a negative limit purge() drops no
// frame for its age.
std::int64_t WxDescriptorManager::maxAgeOf(const std::string& product) const {
    const auto found = mParam.maxAgeByProduct.find(product);
    return found != mParam.maxAgeByProduct.end() ? found->second : mParam.defaultMaxAge;
}

// ---- storing packages ----

void WxDescriptorManager::storeReceivedData(const char* data, std::size_t length) {
    if (data == nullptr) {
        return;
    }
    // One package at a time: they share the working folder and the set of stored products.
    const std::lock_guard package(mPackageMutex);
    std::string dataFolder;
    std::string workingFolder;
    ArchiveLimits limits;
    WxPackageStorage::TileCheck tileCheck;
    {
        // The settings are copied under the lock, which is released before the package is worked
        // on, so queries can go on while it is stored.
        const StoreLock guard = lockStore();
        if (!guard.owns_lock()) {
            return;
        }
        dataFolder = mParam.dataFolder;
        workingFolder = mWorkingFolder;
        limits = mParam.packageLimits;
        tileCheck = mParam.tileCheck;
    }
    {
        const std::lock_guard stored(mStoredProductsMutex);
        mStoredProducts.clear();
    }
    const WxPackageStorage storage(dataFolder, workingFolder, limits, tileCheck);
    storage.store(
        data, length,
        [this](const std::string& product) {
            // The report database is optional: no table is prepared until openTileDatabases() has
            // opened it.
            if (mTileReportDb.isOpen()) {
                mTileReportDb.PrepareTable(product);
            }
        },
        [this](const WxStoredEntry& stored) { mergeStoredEntry(stored); });
    announceStoredProducts();
    const std::lock_guard stored(mStoredProductsMutex);
    mStoredProducts.clear();
}

void WxDescriptorManager::mergeStoredEntry(const WxStoredEntry& stored) {
    std::string folder;
    if (GetDirectoryName(stored.entry.file, folder)) {
        // A frame purged a moment ago may come again before its folder is deleted: the
        // folder now holds the new files and stays.
        const StoreLock guard = lockStore();
        if (guard.owns_lock()) {
            std::erase(mFoldersToDelete, folder);
        }
    }
    // The single entry is wrapped into a frame, an issue and a product list, so that it can go
    // through the same merge as a whole product.
    WxFrame frame;
    if (stored.fragment) {
        frame.mergeFragment(stored.id, stored.entry);
    } else {
        frame.mergeTile(stored.id, stored.entry);
    }
    WxIssue issue;
    issue.mergeFrame(stored.validity, frame);
    WxProductIssues issues;
    issues.mergeIssue(stored.issueKey, issue, stored.product);
    mergeProduct(stored.product, issues);
}

// Returns true even after shutdown, when nothing is stored. The old tile data has to reach the
// deposit before the merge overwrites it. The store lock is released before mStoredProductsMutex
// is taken, because announceStoredProducts() takes the two in the other order and nesting them
// here could deadlock.
bool WxDescriptorManager::mergeProduct(const std::string& product, const WxProductIssues& issues) {
    {
        const StoreLock guard = lockStore();
        if (!guard.owns_lock()) {
            return true;
        }
        depositReplacedTileData(product, issues);
        mStore.mergeProduct(product, issues);
        // The cached tile may just have been replaced by newer data.
        mCache = Cache{};
    }
    const std::lock_guard stored(mStoredProductsMutex);
    mStoredProducts.insert(product);
    return true;
}

void WxDescriptorManager::depositReplacedTileData(const std::string& product, const WxProductIssues& incoming) {
    // A merge replaces the tile data of an entry; readers may still hold it, so it goes to
    // the deposit instead of being deleted now.
    const auto stored = mStore.find(product);
    if (stored == mStore.end()) {
        return;
    }
    for (const auto& [key, issue] : incoming) {
        // An issue key without length is widened before the lookup: start 1000 with a sample of
        // 3600 looks for 1000 to 4600, and without a sample for 1000 to 38800.
        WxTimeRange effective = key;
        if (effective.start == effective.end) {
            const std::int64_t sample = productSampleSeconds(product);
            effective.end = effective.start + (sample != 0 ? sample : 37800);
        }
        const auto storedIssue = stored->second.find(effective);
        if (storedIssue == stored->second.end()) {
            continue;
        }
        for (const auto& [validity, frame] : issue) {
            const auto storedFrame = storedIssue->second.find(validity);
            if (storedFrame == storedIssue->second.end()) {
                continue;
            }
            // Only ids that arrive again and have loaded data are kept; the shared pointer in the
            // deposit keeps the object alive when the entry lets go of it.
            const auto deposit = [this](const auto& incomingEntries, auto& storedEntries) {
                for (const auto& [id, entry] : incomingEntries) {
                    const auto old = storedEntries.find(id);
                    if (old != storedEntries.end() && old->second.tileData) {
                        mDeposit.push_back(old->second.tileData);
                    }
                }
            };
            deposit(frame.tiles, storedFrame->second.tiles);
            deposit(frame.fragments, storedFrame->second.fragments);
        }
    }
}

namespace {

/// What the ground is told of a product: its newest issue. Products asked for from 1970 on (SIGMETs, TAFs)
/// are all stored under that issue: they are as new as the end of their newest window.
std::int64_t newestIssueTime(const WxProductIssues& issues) {
    // Needs at least one issue, as rbegin() of an empty map must not be read. With a newest start
    // of 0 and windows ending at 5000 and 7200 the answer is 7200; -1 means that no usable time
    // was found.
    const std::int64_t newest = issues.rbegin()->first.start;
    if (newest > 0) {
        return newest;
    }
    std::int64_t end = 0;
    for (const auto& [key, issue] : issues) {
        for (const auto& [validity, frame] : issue) {
            end = std::max(end, validity.end);
        }
    }
    return end > 0 ? end : -1;
}

}  // namespace

// Callbacks run for all products before the first issue time is read. They run with
// mStoredProductsMutex held, while the store lock is taken only afterwards, for one product at a
// time. The messages are collected first and sent once both locks are released.
void WxDescriptorManager::announceStoredProducts() {
    std::vector<zuz::com::AocEfbStateNotification> states;
    {
        const std::lock_guard stored(mStoredProductsMutex);
        for (const auto& product : mStoredProducts) {
            mCallbacks.call(product);
        }
        for (const auto& product : mStoredProducts) {
            std::int64_t issueTime = -1;  // the purge may have removed every issue meanwhile
            const StoreLock guard = lockStore();
            if (guard.owns_lock()) {
                // purge() leaves a product in the store when its last issue goes, so an empty list
                // has to be ruled out before newestIssueTime().
                const auto found = mStore.find(product);
                if (found != mStore.end() && !found->second.empty()) {
                    issueTime = newestIssueTime(found->second);
                }
            }
            states.emplace_back("wx", product, "", issueTime, -1);
        }
    }
    if (mNotifications == nullptr) {
        return;
    }
    for (const auto& state : states) {
        mNotifications->notify("WxState", zuz::com::EncodeAocEfbStateNotification(state));
    }
}

int WxDescriptorManager::selectMissing(const WxDescriptorSet& requested, WxDescriptorSet& result, int mode) {
    const StoreLock guard = lockStore();
    if (!guard.owns_lock()) {
        return EINVAL;
    }
    mStore.computeMissing(requested, result, mode);
    return 0;
}

// ---- tile queries ----

WxFrame* WxDescriptorManager::findStoredFrame(const std::string& product, std::int64_t referenceTime,
                                              std::int64_t frameTime, WxTimeRange& validity,
                                              const std::string& tileId) {
    // Call with the store lock held; the returned pointer may be used no longer than that.
    // validity is written only when a frame is found.
    const auto stored = mStore.find(product);
    if (stored == mStore.end()) {
        return nullptr;
    }
    WxProductIssues::const_iterator issue;
    WxIssue::const_iterator frame;
    if (!findIssueAndFrameOfTile(stored->second, referenceTime, frameTime, searchMode(product), tileId, issue,
                                 frame)) {
        return nullptr;
    }
    validity = frame->first;
    // The search hands out read-only positions; the entry found is updated in place.
    return &stored->second.find(issue->first)->second.find(frame->first)->second;
}

std::shared_ptr<BaseTileData> WxDescriptorManager::loadEntry(WxTileEntry& entry, const std::string& product,
                                                             std::int64_t frameTime, CBasicData* loadContext,
                                                             CBasicData* descriptorContext) {
    // Loaded data stays in the entry for later queries. A product for which no object can be
    // created gives null and leaves the entry unmarked; a file that fails to load marks the entry
    // unreadable, and queryTile() does not try it again.
    std::unique_ptr<BaseTileData> created = TileDataFactory::Instance().Create(product);
    if (!created) {
        ZUZ_LOG(zuz::LOG_ERROR, WXDS, "BaseTileData wasn't created: " << product);
        return nullptr;
    }
    if (!created->LoadFromWdp(entry.file, frameTime, loadContext)) {
        // Not handed out: an unloaded object is no data, and the map shows the tile as missing.
        ZUZ_LOG(zuz::LOG_ERROR, WXDS, "LoadFromWdp isn't successful: " << entry.file << "\n");
        entry.unreadable = true;
        ++mUnreadableTiles;
        return nullptr;
    }
    // Nothing here depends on the descriptor file: the tile is handed out with or without one.
    if (!entry.descFile.empty()) {
        created->ForwardDescriptorFile(entry.descFile, frameTime, descriptorContext);
    }
    entry.tileData = std::move(created);
    return entry.tileData;
}

BaseTileData* WxDescriptorManager::queryTile(const WxFrame* given, const std::string& product,
                                             std::int64_t referenceTime, std::int64_t frameTime,
                                             const std::string& tileId, WxFrame* outFrame, CBasicData* loadContext,
                                             CBasicData* descriptorContext) {
    // A caller either passes its own frame or lets the search pick one, which is then copied to
    // outFrame if that is given. The returned raw pointer lives through the shared pointers in the
    // entry, the cache or the deposit, so it must not be kept across purges.
    const StoreLock guard = lockStore();
    if (!guard.owns_lock()) {
        return nullptr;
    }
    // An empty product marks an unused cache. A hit may also return null, which is the remembered
    // outcome of a failed load.
    if (!mCache.product.empty() && mCache.product == product && mCache.referenceTime == referenceTime &&
        mCache.frameTime == frameTime && mCache.tileId == tileId) {
        if (outFrame != nullptr && given == nullptr) {
            *outFrame = mCache.frame;
        }
        return mCache.tileData.get();
    }

    WxTimeRange validity;
    WxFrame scratch;
    WxFrame* stored = findStoredFrame(product, referenceTime, frameTime, validity, tileId);
    if (given == nullptr) {
        if (stored == nullptr) {
            return nullptr;
        }
        if (outFrame != nullptr) {
            *outFrame = *stored;
        }
    } else {
        // The caller's frame is normally a copy of a stored one: load into the store's entry
        // when it is the same file, so that the tile is loaded once and purged with the store.
        scratch = *given;
        const auto givenEntries = entriesOf(scratch, tileId);
        const auto storedEntries = stored != nullptr ? entriesOf(*stored, tileId) : std::vector<WxTileEntry*>{};
        // A caller's frame that names another file, or one that the store lacks, is read through
        // its own copy. There is no stored validity to go by then, so the requested time is passed
        // to the load instead.
        if (givenEntries.empty() || storedEntries.empty() || storedEntries[0]->file != givenEntries[0]->file) {
            stored = nullptr;
            validity.start = frameTime;
        }
    }
    // Loads write through this reference, so they land in the store's entry or in scratch, which
    // is gone on return.
    WxFrame& frame = stored != nullptr ? *stored : scratch;
    const std::vector<WxTileEntry*> entries = entriesOf(frame, tileId);
    if (entries.empty()) {
        return nullptr;
    }
    std::shared_ptr<BaseTileData> result;
    // Compared after the loop to tell two kinds of null apart. A file that fails to load now
    // raises the count, say from 4 to 5, and the null is not cached; an entry marked earlier, or a
    // product without a data object, leaves it at 4, and that null is cached.
    const std::uint64_t unreadableBefore = mUnreadableTiles;
    const std::int64_t now = currentTime();
    // With the id of all fragments each fragment is loaded and stamped as used, but only the data
    // of the first one is returned.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        WxTileEntry& entry = *entries[i];
        entry.lastAccess = now;
        std::shared_ptr<BaseTileData> data = entry.tileData;
        if (!data && !entry.unreadable) {
            data = loadEntry(entry, product, validity.start, loadContext, descriptorContext);
        }
        if (i == 0) {
            result = data;
        }
    }
    if (stored == nullptr && result) {
        // Loaded from a frame the store no longer has: keep it alive like dropped data.
        mDeposit.push_back(result);
    }
    // A failed load is cached as well (as null), so that a map layer asking for the same
    // tile on every frame does not load it again each time; but not one that found the copy
    // broken: the search passes a broken copy by, and may find another frame's copy now.
    // A caller's frame that is not the one the search finds is not cached: the main query for
    // the same times would be answered from it.
    if ((result || mUnreadableTiles == unreadableBefore) && (given == nullptr || stored != nullptr)) {
        mCache = Cache{product, referenceTime, frameTime, tileId, result, frame};
    }
    return result.get();
}

BaseTileData* WxDescriptorManager::getTileDataInFrame(const WxFrame& frame, const std::string& product,
                                                      std::int64_t referenceTime, std::int64_t frameTime,
                                                      const std::string& tileId, CBasicData* loadContext,
                                                      CBasicData* descriptorContext) {
    return queryTile(&frame, product, referenceTime, frameTime, tileId, nullptr, loadContext,
                     descriptorContext);
}

BaseTileData* WxDescriptorManager::getTileData(const std::string& product, std::int64_t referenceTime,
                                               std::int64_t frameTime, const std::string& tileId, WxFrame& frame,
                                               CBasicData* loadContext, CBasicData* descriptorContext) {
    return queryTile(nullptr, product, referenceTime, frameTime, tileId, &frame, loadContext,
                     descriptorContext);
}

BaseTileData* WxDescriptorManager::getTileData(const std::string& product, std::int64_t referenceTime,
                                               std::int64_t frameTime, const std::string& tileId,
                                               CBasicData* loadContext, CBasicData* descriptorContext) {
    WxFrame frame;
    return getTileData(product, referenceTime, frameTime, tileId, frame, loadContext, descriptorContext);
}

BaseTileData* WxDescriptorManager::getTileDataInFrameAt(const WxFrame& frame, const std::string& product,
                                                        std::int64_t referenceTime, std::int64_t frameTime,
                                                        double latitude, double longitude, CBasicData* loadContext,
                                                        CBasicData* descriptorContext) {
    char tileId[16] = {};
    zuz::com::tileIdOfPosition(latitude, longitude, tileId);
    return getTileDataInFrame(frame, product, referenceTime, frameTime, tileId, loadContext, descriptorContext);
}

BaseTileData* WxDescriptorManager::getTileData(const std::string& product, std::int64_t referenceTime,
                                               std::int64_t frameTime, int column, int row, CBasicData* loadContext,
                                               CBasicData* descriptorContext) {
    char tileId[16] = {};
    zuz::com::TileIndexesToTileId(column, row, tileId);
    return getTileData(product, referenceTime, frameTime, std::string(tileId), loadContext, descriptorContext);
}

BaseTileData* WxDescriptorManager::getTileDataAt(const std::string& product, std::int64_t referenceTime,
                                                 std::int64_t frameTime, double latitude, double longitude,
                                                 WxFrame& frame, CBasicData* loadContext,
                                                 CBasicData* descriptorContext) {
    // The position becomes a tile id and then takes the same way as a query by id, so both can be
    // answered from the same cached tile.
    char tileId[16] = {};
    zuz::com::tileIdOfPosition(latitude, longitude, tileId);
    return getTileData(product, referenceTime, frameTime, std::string(tileId), frame, loadContext,
                       descriptorContext);
}

BaseTileData* WxDescriptorManager::getTileDataAt(const std::string& product, std::int64_t referenceTime,
                                                 std::int64_t frameTime, double latitude, double longitude,
                                                 CBasicData* loadContext, CBasicData* descriptorContext) {
    WxFrame frame;
    return getTileDataAt(product, referenceTime, frameTime, latitude, longitude, frame, loadContext,
                         descriptorContext);
}

BaseTileData* WxDescriptorManager::getTileData(const std::string& product, std::int64_t referenceTime,
                                               std::int64_t frameTime, CBasicData* loadContext,
                                               CBasicData* descriptorContext) {
    return getTileData(product, referenceTime, frameTime, std::string(kWholeProductTile), loadContext,
                       descriptorContext);
}

bool WxDescriptorManager::containsTile(const std::string& product, std::int64_t referenceTime,
                                       std::int64_t frameTime, int column, int row) {
    // Only looks, without loading: a tile whose file has not been tried yet counts as present, one
    // that failed to load does not.
    const StoreLock guard = lockStore();
    if (!guard.owns_lock()) {
        return false;
    }
    WxTileEntry entry;
    WxFrame frame;
    return mStore.findTileEntry(product, referenceTime, frameTime, zuz::com::tileIdText(column, row), entry, frame,
                                1) &&
           !entry.unreadable;
}

// ---- times ----

std::int64_t WxDescriptorManager::getIssueTime(const std::string& product, std::int64_t referenceTime,
                                               std::int64_t frameTime) {
    const StoreLock guard = lockStore();
    if (!guard.owns_lock()) {
        return 0;
    }
    // A frame whose every tile failed to decode is no data: it claims no issue time.
    WxTimeRange validity;
    // Only a frame whose tiles are all marked is refused: one good or untried tile among ten is
    // enough to keep the issue time, and a frame with fragments alone passes this test.
    if (const WxFrame* frame = findStoredFrame(product, referenceTime, frameTime, validity);
        frame != nullptr && !frame->tiles.empty() &&
        std::all_of(frame->tiles.begin(), frame->tiles.end(), [](const auto& tile) { return tile.second.unreadable; })) {
        return 0;
    }
    return mStore.issueTimeOf(product, referenceTime, frameTime);
}

void WxDescriptorManager::getIssueTimes(const std::string& product, std::vector<std::int64_t>& times) {
    // Cleared before the lock is tried, so after shutdown the caller gets an empty list and not
    // its old one.
    times.clear();
    const StoreLock guard = lockStore();
    if (guard.owns_lock()) {
        mStore.issueTimes(product, times);
    }
}

bool WxDescriptorManager::getValidity(const std::string& product, std::int64_t referenceTime,
                                      std::int64_t frameTime, std::int64_t& start, std::int64_t& end) {
    const StoreLock guard = lockStore();
    WxTimeRange validity;
    // start and end keep their old values when the answer is false.
    if (!guard.owns_lock() || !mStore.frameValidity(product, referenceTime, frameTime, validity)) {
        return false;
    }
    start = validity.start;
    end = validity.end;
    return true;
}

// ---- callbacks and databases ----

void WxDescriptorManager::registerCallback(const std::string& product, const CallbackBinding& binding) {
    mCallbacks.registerCallback(product, binding);
}

void WxDescriptorManager::unregisterCallbacks(const void* context) { mCallbacks.unregisterCallbacks(context); }

void WxDescriptorManager::openTileDatabases(const std::vector<std::string>& products) {
    const std::string sizePath = getTileSizeFilePath();
    const std::string reportPath = getTileReportFilePath();
    // Files that do not read are set aside and made anew: the sizes and reports are kept again from here on
    // instead of failing every statement.
    mTileSizeDb.openStored(sizePath);
    mTileReportDb.openStored(reportPath);
    // getSizes() fails on a missing table, so the tables are made for all given products up front.
    // Report tables are also made as packages arrive.
    for (const auto& product : products) {
        mTileSizeDb.PrepareTable(product);
        mTileReportDb.PrepareTable(product);
    }
}

std::int64_t WxDescriptorManager::getTileSize(const std::string& product, const std::vector<std::string>& tileIds) {
    std::int64_t full = 0;
    std::int64_t compressed = 0;
    // Only the compressed total is passed on; 0 stands for a failed lookup as well as for an empty
    // list.
    return mTileSizeDb.getSizes(product, tileIds, full, compressed) ? compressed : 0;
}

// ---- purge ----

void WxDescriptorManager::releaseStore() {
    std::vector<std::shared_ptr<BaseTileData>> deposit;
    std::vector<std::string> folders;
    {
        // Takes the mutex directly and not through lockStore(), because joinPurgeThread() calls
        // this after setting mShutDown. Deposit and folder list are swapped out, so that freeing
        // them and deleting files happens without the lock. Raw pointers from earlier queries must
        // not be used after this.
        const StoreLock guard(mStoreMutex);
        mCache = Cache{};
        mStore.clear();
        deposit.swap(mDeposit);
        folders.swap(mFoldersToDelete);
    }
    deposit.clear();
    for (const auto& folder : folders) {
        RemoveDirectoryTree(folder);
    }
}

void WxDescriptorManager::purge() {
    // Works in two rounds: what was dropped before is freed and deleted from disk now, and what is
    // dropped now waits in the deposit and the folder list. A tile dropped here thus stays
    // readable until the following purge. The lock is held throughout, so mergeStoredEntry()
    // cannot withdraw a folder while it is being deleted.
    const StoreLock guard = lockStore();
    if (!guard.owns_lock()) {
        return;
    }
    // The cache holds a shared pointer of its own and would go on answering for a frame that is
    // dropped below.
    mCache = Cache{};
    mDeposit.clear();
    for (const auto& folder : mFoldersToDelete) {
        ZUZ_LOG(zuz::LOG_DEBG, WXDS, "RemoveDirectoryRecursively " << folder);
        RemoveDirectoryTree(folder);
    }
    mFoldersToDelete.clear();

    const std::int64_t now = currentTime();
    const std::int64_t idleTime = mParam.idleTime;
    for (auto& [product, issues] : mStore) {
        const std::int64_t maxAge = maxAgeOf(product);
        for (auto issue = issues.begin(); issue != issues.end();) {
            for (auto frame = issue->second.begin(); frame != issue->second.end();) {
                WxFrame& stored = frame->second;
                const bool hasFiles = !stored.tiles.empty() || !stored.fragments.empty();
                // The age counts from the end of validity: with an end of 1000 and a limit of 600
                // the frame goes once now reaches 1601. A frame without entries has no file to
                // tell its folder and stays.
                if (maxAge >= 0 && now - frame->first.end > maxAge && hasFiles) {
                    forEachEntry(stored, [this](WxTileEntry& entry) {
                        if (entry.tileData) {
                            mDeposit.push_back(std::move(entry.tileData));
                        }
                    });
                    // The folder of the first entry stands for the whole frame, so the files of a
                    // frame have to share one folder. It is worked out before the erase, which
                    // destroys the string that file refers to.
                    const std::string& file =
                        !stored.tiles.empty() ? stored.tiles.begin()->second.file : stored.fragments.begin()->second.file;
                    std::string folder;
                    if (GetDirectoryName(file, folder)) {
                        mFoldersToDelete.push_back(folder);
                    }
                    frame = issue->second.erase(frame);
                    continue;
                }
                // Idle data leaves memory only: the entry and its file stay, so the next query can
                // load it again. A negative idle time turns this off.
                if (idleTime >= 0) {
                    forEachEntry(stored, [&](WxTileEntry& entry) {
                        if (entry.tileData && now - entry.lastAccess > idleTime) {
                            mDeposit.push_back(std::move(entry.tileData));
                            entry.tileData.reset();
                        }
                    });
                }
                ++frame;
            }
            // erase() returns the position that follows, so no issue is skipped and no erased
            // position is used.
            issue = issue->second.empty() ? issues.erase(issue) : std::next(issue);
        }
        ZUZ_LOG(zuz::LOG_DEBG, WXDS,
                "WxDescriptorManager::Purge: " << product << " size of issue list: " << issues.size());
    }
}

void WxDescriptorManager::startPurgeThread() {
    if (mPurgeThread.joinable()) {
        return;
    }
    {
        const std::lock_guard guard(mStopMutex);
        // Cleared before the thread starts, or it would see the stop of an earlier run and end at
        // once.
        mStopRequested = false;
    }
    {
        const StoreLock guard(mStoreMutex);
        TrimTrailingPathSeparators(mParam.dataFolder);
        TrimTrailingPathSeparators(mWorkingFolder);
    }
    try {
        mPurgeThread = std::thread([this] { purgeThreadMain(); });
    } catch (const std::exception&) {
        // A failed start is only logged; the program runs on without purging.
        std::cerr << "pthread_create(Purge) error" << std::endl;
        ZUZ_LOG(zuz::LOG_ERROR, WXDS, "WxDescriptorManager - pthread_create(Purge) error.");
    }
}

void WxDescriptorManager::joinPurgeThread() {
    {
        // The order matters: the stop flag is set, then the thread is joined with no lock held,
        // since its loop needs both mutexes to finish, and only then is the store shut down and
        // released. A second call, such as the one from the destructor, returns at mShutDown and
        // releases nothing again.
        const std::lock_guard guard(mStopMutex);
        mStopRequested = true;
    }
    mStopSignal.notify_all();
    if (mPurgeThread.joinable()) {
        mPurgeThread.join();
    }
    {
        // Shut down first, so that nothing is stored into what is released next.
        const StoreLock guard(mStoreMutex);
        if (mShutDown) {
            return;
        }
        mShutDown = true;
    }
    releaseStore();
}

void WxDescriptorManager::purgeThreadMain() {
    ThreadUtils::setCurrentThreadName("WxDescriptorManager - Purge thread");
    ZUZ_LOG(zuz::LOG_DEBG, WXDS, "WxDescriptorManager::PurgeThreadProc started.");
    // An exception that left the thread function would end the program through std::terminate().
    try {
        runPurgeLoop();
    } catch (...) {
        ZUZ_LOG(zuz::LOG_ERROR, WXDS, "WxDescriptorManager::PurgeThreadProc failed.");
    }
    ZUZ_LOG(zuz::LOG_DEBG, WXDS, "WxDescriptorManager::PurgeThreadProc ended.");
}

std::int64_t WxDescriptorManager::purgePeriod() {
    const StoreLock guard(mStoreMutex);
    std::int64_t period = -1;
    // The shortest limit that is not negative wins: a default of 3600, an idle time of 600 and a
    // product limit of 300 give 300, so the purge runs often enough for each of them.
    for (const std::int64_t candidate : {mParam.defaultMaxAge, mParam.idleTime}) {
        if (candidate >= 0 && (period < 0 || candidate < period)) {
            period = candidate;
        }
    }
    if (period >= 0) {
        for (const auto& [product, age] : mParam.maxAgeByProduct) {
            if (age >= 0) {
                period = std::min(period, age);
            }
        }
    }
    return period;
}

void WxDescriptorManager::runPurgeLoop() {
    std::unique_lock stop(mStopMutex);
    // No purge runs before the tree has been loaded once. The period is read a single time after
    // that, so limits changed by a later Init() do not alter it.
    mStopSignal.wait(stop, [this] { return mStopRequested || mLoaded; });
    // Without any age limit there is never anything to purge.
    const std::int64_t period = mStopRequested ? -1 : purgePeriod();
    auto last = std::chrono::steady_clock::now();
    while (period >= 0 && !mStopRequested) {
        // With a period of 300 and a poll interval of 10 seconds the purge runs at the first poll
        // after more than 300 seconds, counted from the end of the last run. mStopMutex is
        // released meanwhile, so that joinPurgeThread() can set its flag during a long purge.
        if (std::chrono::steady_clock::now() - last > std::chrono::seconds(period)) {
            stop.unlock();
            try {
                purge();
            } catch (const std::exception& e) {
                ZUZ_LOG(zuz::LOG_ERROR, WXDS, "WxDescriptorManager::Purge failed: " << e.what());
            }
            stop.lock();
            last = std::chrono::steady_clock::now();
        }
        // Sleeps for one interval, but a stop request wakes it at once, so shutdown does not have
        // to sit out the poll.
        mStopSignal.wait_for(stop, mPollInterval, [this] { return mStopRequested; });
    }
}

}  // namespace Zava
