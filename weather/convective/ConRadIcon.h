#pragma once

#include "weather/data/IWxPeriodicProduct.h"
#include "weather/products/Grid2D.h"
#include "weather/text/TextProductInfo.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/// Lightning and hail icons of the ConRad tiles: every 8-connected group of lightning cells
/// and of hail cells of a loaded tile becomes one icon at the group's centre. Tiles are
/// clustered on a thread of the product's own, fed by the tile loads; icons are kept per
/// frame time. Serves the hazard plane as texture data and point values.
template <typename T>
class ConRadIcon : public CGrid2D<T>, public IWxPeriodicProduct {
public:
    static constexpr WPDSource::Type kSourceType = 17;
    static constexpr std::int32_t kLightningSymbol = 300;
    static constexpr std::int32_t kHailSymbol = 301;
    /// Frame times older than this are purged.
    static constexpr std::int64_t kKeepSeconds = 11100;

    explicit ConRadIcon(Zava::IWxDescriptorManager* descriptorManager);
    ~ConRadIcon() override;

    void onTileFile(const std::string& path, std::int64_t frameTime) override;
    bool getTextureData(int column, int row, TextureDataInfo<T>& info, std::int64_t referenceTime,
                        std::int64_t frameTime) override;
    bool getValueAt(float latitude, float longitude, T* out, std::int64_t referenceTime,
                    std::int64_t frameTime) override;
    Zava::BaseTileData* findTileData(const std::string& name, std::int64_t referenceTime, std::int64_t frameTime,
                                     int column, int row) override;
    Zava::BaseTileData* findTileDataAt(const std::string& name, std::int64_t referenceTime,
                                       std::int64_t frameTime, double latitude, double longitude) override;
    void periodicUpdate() override { purgeIcons(); }

    /// Appends the icons of the newest frame time F with F <= time < F + 300.
    void collectIcons(std::vector<TextProductInfo>& records, std::int64_t time);
    void purgeIcons();
    void requestAllTiles();
    /// Stops and joins the worker; queued tiles are dropped. The owner calls it before the
    /// descriptor manager goes away; the destructor calls it too.
    void stop();
    /// Waits until every queued tile has been clustered; false when the time ran out.
    bool waitUntilIdle(std::chrono::milliseconds timeout);
    bool isRunning() const { return mRunning.load(); }

private:
    struct WorkItem {
        std::string path;
        std::int64_t frameTime = 0;
        std::string tileId;
    };

    static void onNewData(void* context);
    void runningThread();
    void process(const WorkItem& item);

    std::map<std::int64_t, std::vector<TextProductInfo>> mIcons;
    std::atomic<bool> mRunning{false};
    std::thread mThread;
    std::deque<WorkItem> mQueue;
    std::mutex mQueueMutex;
    std::condition_variable mCondition;
    std::condition_variable mIdleCondition;
    bool mBusy = false;
    std::atomic<bool> mStop{false};
    std::mutex mIconMutex;
};

extern template class ConRadIcon<unsigned char>;

/// The icon product the weather data manager creates.
class ConRadIcon_01 final : public ConRadIcon<unsigned char> {
public:
    using ConRadIcon<unsigned char>::ConRadIcon;
    ~ConRadIcon_01() override;
};
