#pragma once

#include "weather/records/WxDescriptorRecords.h"
#include "weather/store/Callbacks.h"
#include "weather/store/WxDescriptorManagerParam.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CBasicData;

namespace Zava {

class BaseTileData;

/// Owner of every stored weather product: stores received packages, answers what is
/// stored and hands out the decoded data of single tiles.
///
/// Tile data handed out stays valid at least until the purge after the one that drops it.
/// Times are seconds since 1970 (UTC); a reference time selects the issue, a frame time
/// the frame within it. The contexts are handed unchanged to the tile data as observers.
class IWxDescriptorManager {
public:
    virtual ~IWxDescriptorManager() = default;

    virtual bool Init(const WxDescriptorManagerParam& param) = 0;

    /// Store lock; 0 on success. Readers of getStore hold it.
    virtual int lock() = 0;
    virtual void unlock() = 0;
    virtual WxDescriptorSet& getStore() = 0;

    /// Stores one received weather package (a zip archive with "Descriptor.json").
    virtual void storeReceivedData(const char* data, std::size_t length) = 0;
    /// Writes into result what the request asks for and the store lacks; 0, or the lock's error.
    virtual int selectMissing(const WxDescriptorSet& requested, WxDescriptorSet& result, int mode) = 0;

    virtual BaseTileData* getTileDataInFrame(const WxFrame& frame, const std::string& product,
                                             std::int64_t referenceTime, std::int64_t frameTime,
                                             const std::string& tileId, CBasicData* loadContext = nullptr,
                                             CBasicData* descriptorContext = nullptr) = 0;
    /// The main tile query; frame receives the frame found even when it lacks the tile.
    virtual BaseTileData* getTileData(const std::string& product, std::int64_t referenceTime, std::int64_t frameTime,
                                      const std::string& tileId, WxFrame& frame, CBasicData* loadContext = nullptr,
                                      CBasicData* descriptorContext = nullptr) = 0;
    virtual BaseTileData* getTileData(const std::string& product, std::int64_t referenceTime, std::int64_t frameTime,
                                      const std::string& tileId, CBasicData* loadContext = nullptr,
                                      CBasicData* descriptorContext = nullptr) = 0;
    virtual BaseTileData* getTileDataInFrameAt(const WxFrame& frame, const std::string& product,
                                               std::int64_t referenceTime, std::int64_t frameTime, double latitude,
                                               double longitude, CBasicData* loadContext = nullptr,
                                               CBasicData* descriptorContext = nullptr) = 0;
    virtual BaseTileData* getTileData(const std::string& product, std::int64_t referenceTime, std::int64_t frameTime,
                                      int column, int row, CBasicData* loadContext = nullptr,
                                      CBasicData* descriptorContext = nullptr) = 0;
    virtual BaseTileData* getTileDataAt(const std::string& product, std::int64_t referenceTime,
                                        std::int64_t frameTime, double latitude, double longitude, WxFrame& frame,
                                        CBasicData* loadContext = nullptr,
                                        CBasicData* descriptorContext = nullptr) = 0;
    virtual BaseTileData* getTileDataAt(const std::string& product, std::int64_t referenceTime,
                                        std::int64_t frameTime, double latitude, double longitude,
                                        CBasicData* loadContext = nullptr,
                                        CBasicData* descriptorContext = nullptr) = 0;
    /// The tile "1-1": products that are not split into tiles.
    virtual BaseTileData* getTileData(const std::string& product, std::int64_t referenceTime, std::int64_t frameTime,
                                      CBasicData* loadContext = nullptr, CBasicData* descriptorContext = nullptr) = 0;

    virtual bool containsTile(const std::string& product, std::int64_t referenceTime, std::int64_t frameTime,
                              int column, int row) = 0;
    /// Rises each time a stored tile fails to decode at load: whoever shows which tiles have
    /// data learns that one it counted has none. Any thread.
    virtual std::uint64_t getUnreadableTileCount() const = 0;
    virtual bool mergeProduct(const std::string& product, const WxProductIssues& issues) = 0;

    virtual void registerCallback(const std::string& product, const CallbackBinding& binding) = 0;
    virtual void unregisterCallbacks(const void* context) = 0;

    /// Start of the issue holding the frame; 0 when none.
    virtual std::int64_t getIssueTime(const std::string& product, std::int64_t referenceTime,
                                      std::int64_t frameTime) = 0;
    virtual void getIssueTimes(const std::string& product, std::vector<std::int64_t>& times) = 0;
    /// False (and start and end untouched) when no frame is found.
    virtual bool getValidity(const std::string& product, std::int64_t referenceTime, std::int64_t frameTime,
                             std::int64_t& start, std::int64_t& end) = 0;

    virtual void openTileDatabases(const std::vector<std::string>& products) = 0;
    /// Compressed size of the tiles; 0 when none is known.
    virtual std::int64_t getTileSize(const std::string& product, const std::vector<std::string>& tileIds) = 0;

    /// The cache folder with "tilereport.sqlite3" / "tilesize.sqlite3".
    static std::string getTileReportFilePath();
    static std::string getTileSizeFilePath();
};

}  // namespace Zava
