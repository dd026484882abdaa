#pragma once

#include "weather/store/IWxDescriptorManager.h"
#include "weather/store/TileReportDB.h"
#include "weather/store/TileSizeDB.h"
#include "weather/store/WxStoredEntry.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace zuz {
class INotificationManager;
}

namespace Zava {

/// Keeps every stored weather product: the package storage road, the in-memory store
/// rebuilt from the tree at start, tile queries with a one-entry cache, new-data
/// callbacks, "WxState" notifications and the purge thread.
///
/// Lock order: package lock, stored-products lock, store lock. Tile data dropped from the
/// store is deleted one purge later so that pointers handed out stay valid until then.
class WxDescriptorManager final : public IWxDescriptorManager {
public:
    WxDescriptorManager();
    ~WxDescriptorManager() override;
    WxDescriptorManager(const WxDescriptorManager&) = delete;
    WxDescriptorManager& operator=(const WxDescriptorManager&) = delete;

    void setNotificationManager(zuz::INotificationManager* manager);

    bool Init(const WxDescriptorManagerParam& param) override;
    int lock() override;
    void unlock() override;
    WxDescriptorSet& getStore() override;
    void storeReceivedData(const char* data, std::size_t length) override;
    int selectMissing(const WxDescriptorSet& requested, WxDescriptorSet& result, int mode) override;

    BaseTileData* getTileDataInFrame(const WxFrame& frame, const std::string& product, std::int64_t referenceTime,
                                     std::int64_t frameTime, const std::string& tileId, CBasicData* loadContext = nullptr,
                                     CBasicData* descriptorContext = nullptr) override;
    BaseTileData* getTileData(const std::string& product, std::int64_t referenceTime, std::int64_t frameTime,
                              const std::string& tileId, WxFrame& frame, CBasicData* loadContext = nullptr,
                              CBasicData* descriptorContext = nullptr) override;
    BaseTileData* getTileData(const std::string& product, std::int64_t referenceTime, std::int64_t frameTime,
                              const std::string& tileId, CBasicData* loadContext = nullptr,
                              CBasicData* descriptorContext = nullptr) override;
    BaseTileData* getTileDataInFrameAt(const WxFrame& frame, const std::string& product, std::int64_t referenceTime,
                                       std::int64_t frameTime, double latitude, double longitude,
                                       CBasicData* loadContext = nullptr, CBasicData* descriptorContext = nullptr) override;
    BaseTileData* getTileData(const std::string& product, std::int64_t referenceTime, std::int64_t frameTime,
                              int column, int row, CBasicData* loadContext = nullptr, CBasicData* descriptorContext = nullptr) override;
    BaseTileData* getTileDataAt(const std::string& product, std::int64_t referenceTime, std::int64_t frameTime,
                                double latitude, double longitude, WxFrame& frame, CBasicData* loadContext = nullptr,
                                CBasicData* descriptorContext = nullptr) override;
    BaseTileData* getTileDataAt(const std::string& product, std::int64_t referenceTime, std::int64_t frameTime,
                                double latitude, double longitude, CBasicData* loadContext = nullptr,
                                CBasicData* descriptorContext = nullptr) override;
    BaseTileData* getTileData(const std::string& product, std::int64_t referenceTime, std::int64_t frameTime,
                              CBasicData* loadContext = nullptr, CBasicData* descriptorContext = nullptr) override;

    bool containsTile(const std::string& product, std::int64_t referenceTime, std::int64_t frameTime, int column,
                      int row) override;
    std::uint64_t getUnreadableTileCount() const override { return mUnreadableTiles; }
    bool mergeProduct(const std::string& product, const WxProductIssues& issues) override;
    void registerCallback(const std::string& product, const CallbackBinding& binding) override;
    void unregisterCallbacks(const void* context) override;
    std::int64_t getIssueTime(const std::string& product, std::int64_t referenceTime,
                              std::int64_t frameTime) override;
    void getIssueTimes(const std::string& product, std::vector<std::int64_t>& times) override;
    bool getValidity(const std::string& product, std::int64_t referenceTime, std::int64_t frameTime,
                     std::int64_t& start, std::int64_t& end) override;
    void openTileDatabases(const std::vector<std::string>& products) override;
    std::int64_t getTileSize(const std::string& product, const std::vector<std::string>& tileIds) override;

    void startPurgeThread();
    /// Stops and joins the purge thread and releases the store; later queries get empty answers.
    void joinPurgeThread();
    /// One purge pass, as the purge thread runs it.
    void purge();

    bool isLoaded() const { return mLoaded; }
    /// How often the purge thread looks at its stop request and its period (5 s).
    void setPurgePollInterval(std::chrono::milliseconds interval);
    const std::string& workingFolder() const { return mWorkingFolder; }

private:
    struct Cache {
        std::string product;  // empty: no entry
        std::int64_t referenceTime = 0;
        std::int64_t frameTime = 0;
        std::string tileId;
        std::shared_ptr<BaseTileData> tileData;
        WxFrame frame;
    };
    using StoreLock = std::unique_lock<std::recursive_mutex>;

    /// Owns the store lock unless the manager has shut down.
    StoreLock lockStore();
    BaseTileData* queryTile(const WxFrame* given, const std::string& product,
                            std::int64_t referenceTime, std::int64_t frameTime, const std::string& tileId,
                            WxFrame* outFrame, CBasicData* loadContext, CBasicData* descriptorContext);
    /// The stored frame the search finds, one holding the tile when any matching frame does; null when none.
    WxFrame* findStoredFrame(const std::string& product, std::int64_t referenceTime, std::int64_t frameTime,
                             WxTimeRange& validity, const std::string& tileId = std::string());
    std::shared_ptr<BaseTileData> loadEntry(WxTileEntry& entry, const std::string& product, std::int64_t frameTime,
                                            CBasicData* loadContext, CBasicData* descriptorContext);
    void depositReplacedTileData(const std::string& product, const WxProductIssues& incoming);
    void mergeStoredEntry(const WxStoredEntry& stored);
    void releaseStore();
    void loadDataFromDisk();
    void announceStoredProducts();
    std::int64_t maxAgeOf(const std::string& product) const;
    void purgeThreadMain();
    void runPurgeLoop();
    /// The smallest age limit in seconds; negative when there is none.
    std::int64_t purgePeriod();

    WxDescriptorSet mStore;
    zuz::INotificationManager* mNotifications = nullptr;
    bool mInitialised = false;
    std::atomic<bool> mLoaded{false};
    std::atomic<std::uint64_t> mUnreadableTiles{0};
    WxDescriptorManagerParam mParam;
    std::string mWorkingFolder = "./temp";
    Cache mCache;
    std::vector<std::shared_ptr<BaseTileData>> mDeposit;
    std::vector<std::string> mFoldersToDelete;
    std::recursive_mutex mStoreMutex;
    bool mShutDown = false;

    std::mutex mPackageMutex;
    Callbacks mCallbacks;
    std::set<std::string> mStoredProducts;
    std::recursive_mutex mStoredProductsMutex;

    TileReportDB mTileReportDb;
    TileSizeDB mTileSizeDb;

    std::thread mPurgeThread;
    std::mutex mStopMutex;
    std::condition_variable mStopSignal;
    bool mStopRequested = false;
    std::chrono::milliseconds mPollInterval{5000};
};

}  // namespace Zava
