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

/// Base of every weather product: binds it to one weather source, answers time questions
/// through the descriptor manager, keeps the selected time and tells map-layer observers.
/// A product built with source type 19 serves several sources (or none of its own) and
/// registers its sources itself.
class CBasicData {
public:
    static constexpr WPDSource::Type kMultiSource = 19;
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
    virtual std::string getTileText(int column, int row);
    virtual void onTileFile(const std::string& path, std::int64_t frameTime);
    virtual void setTime(std::int64_t time);
    virtual bool hasIssueAt(std::int64_t time);
    virtual std::int64_t getIssueTime(std::int64_t referenceTime, std::int64_t frameTime);
    virtual std::int64_t getCurrentIssueTime();
    virtual void getIssueTimes(std::vector<std::int64_t>& times);
    virtual bool getValidity(std::int64_t& start, std::int64_t& end, std::int64_t referenceTime,
                             std::int64_t frameTime);
    virtual bool getCurrentValidity(std::int64_t& start, std::int64_t& end);
    virtual void addObserver(const Zava::CallbackBinding& observer);
    virtual void removeObserver(const void* object);
    virtual void notifyObservers();
    virtual void resolveTime();

    WPDSource::Type sourceType() const { return mSourceType; }
    const std::string& downloadName() const { return mDownloadName; }
    std::int64_t selectedTime() const { return mSelectedTime; }
    Zava::IWxDescriptorManager* descriptorManager() const { return mDescriptorManager; }

protected:
    /// The new-data callable registered with the descriptor manager.
    static void onDescriptorData(void* product);

    std::array<bool, kColumns * kRows> mTileCovered;
    Zava::Callbacks mObservers;
    std::deque<std::string> mNewFiles;
    WPDSource::Type mSourceType;
    std::string mDownloadName;
    std::atomic<std::int64_t> mSelectedTime;
    Zava::IWxDescriptorManager* mDescriptorManager;
    std::mutex mQueueMutex;
};
