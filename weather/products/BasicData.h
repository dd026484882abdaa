#pragma once

#include "weather/records/WxProductCatalogue.h"
#include "weather/store/Callbacks.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace Zava {
class IWxDescriptorManager;
}

/// Base of every weather product: binds the product to its download source, answers time
/// questions from the descriptor manager, keeps the selected time and tells map layers
/// when the product changes.
///
/// Columns are 0-11 and rows 0-7 counted from the south. Times are seconds since 1970;
/// a reference time selects the issue, a frame time the frame to show.
class CBasicData {
public:
    static constexpr WPDSource::Type kNoSource = 19;
    static constexpr int kColumns = 12;
    static constexpr int kRows = 8;

    CBasicData(Zava::IWxDescriptorManager* descriptorManager, WPDSource::Type sourceType);
    virtual ~CBasicData();
    CBasicData(const CBasicData&) = delete;
    CBasicData& operator=(const CBasicData&) = delete;

    virtual std::int32_t getProductId() const;
    virtual bool hasTileData(int column, int row, std::int64_t referenceTime, std::int64_t frameTime);
    virtual bool hasCurrentTileData(int column, int row);
    virtual bool isTileCovered(int column, int row) const;
    virtual std::string getTileText(int column, int row) const;
    /// A stored file of the product was loaded or handed on; text products queue it.
    virtual void onTileFile(const std::string& path, std::int64_t frameTime);
    virtual void setTime(std::int64_t time);
    virtual bool hasIssueAt(std::int64_t time);
    /// 0 when no issue holds a frame for the times.
    virtual std::int64_t getIssueTime(std::int64_t referenceTime, std::int64_t frameTime);
    virtual std::int64_t getCurrentIssueTime();
    virtual void getIssueTimes(std::vector<std::int64_t>& times);
    virtual bool getValidity(std::int64_t& start, std::int64_t& end, std::int64_t referenceTime,
                             std::int64_t frameTime);
    virtual bool getCurrentValidity(std::int64_t& start, std::int64_t& end);
    virtual void addObserver(const Zava::CallbackBinding& binding);
    virtual void removeObserver(const void* object);
    virtual void notifyObservers();
    /// Products that follow the newest data pick their frame here; returns the time shown.
    virtual std::int64_t resolveTime();

    WPDSource::Type getSourceType() const { return mSourceType; }
    const std::string& getDownloadName() const { return mDownloadName; }
    std::int64_t getSelectedTime() const { return mSelectedTime.load(); }
    Zava::IWxDescriptorManager* getDescriptorManager() const { return mDescriptorManager; }
    void setTileCovered(int column, int row, bool covered);

protected:
    /// Leaves the descriptor manager's callbacks; derived destructors call it first so that
    /// no callback reaches a half-destroyed product.
    void disconnect();
    static bool isValidTile(int column, int row) { return column >= 0 && column < kColumns && row >= 0 && row < kRows; }

    std::array<bool, kColumns * kRows> mTileCovered{};
    Zava::Callbacks mObservers;
    std::deque<std::string> mNewFiles;
    WPDSource::Type mSourceType;
    std::string mDownloadName;
    std::atomic<std::int64_t> mSelectedTime;
    Zava::IWxDescriptorManager* mDescriptorManager;
    std::mutex mQueueMutex;

private:
    static void onDescriptorData(void* context);
};

/// The tiles the radar networks cover, as the tile texts tell the user.
bool isRadarCoverageTile(int column, int row);
